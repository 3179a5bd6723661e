/*
 * Edits the background loss inputs of the current zone and recalculates the results while the user
 * types. Each input group has a handler that rewrites its loss box, and the change of that box in
 * turn sets off the totals. FormShow loads the boxes with filling_ set, which silences the
 * handlers, then works out the groups and finally the totals. Until OK the edits live only in the
 * boxes; SaveBtnClick hands their texts to BackgroundLossesSave.
 */
#include "ui/fmBackgroundLosses.h"

#include "model/EditorFigures.h"
#include "ui/Guard.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <iterator>

namespace nivlaro {

namespace {

// Shared by the AZNP box and the boxes in the groups, so that they all come out equally wide.
constexpr int BoxWidth = 62;

struct Line {
    const char* caption;
    const char* name;
    const char* hint;
};

// A group of three captioned boxes; the boxes are returned in order.
QGroupBox* group(QWidget* parent, const char* title, const Line (&lines)[3],
                 QLineEdit* (&boxes)[3]) {
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 0, 6, 3);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(4);
    grid->setColumnStretch(0, 1);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(lines[i].caption), box);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QString::fromLatin1(lines[i].name));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFixedWidth(BoxWidth);
        Describe(label, edit, QString::fromUtf8(lines[i].hint));
        WrapAtBlanks(label);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        // The array only lends the pointer; the edit box is owned by its group through Qt's
        // parenting.
        boxes[i] = edit;
    }
    return box;
}

} // namespace

TfrmBackgroundLosses::TfrmBackgroundLosses(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent, true) {
    setObjectName(QStringLiteral("frmBackgroundLosses"));
    setWindowTitle(QStringLiteral("Background Losses"));

    auto* main = new QGridLayout(this);
    // Tight at the sides: the group titles alone fill the designed width.
    main->setContentsMargins(2, 5, 2, 5);
    main->setHorizontalSpacing(2);
    main->setVerticalSpacing(2);
    main->setColumnStretch(0, 1);
    main->setColumnStretch(1, 1);

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    auto* generalGrid = new QGridLayout(general);
    generalGrid->setContentsMargins(6, 0, 6, 3);
    generalGrid->setVerticalSpacing(2);
    const char* generalCaptions[] = {"Zone Number", "Reference Number"};
    // Lets the loop set the members themselves: pass 0 stores into ZoneLabel and pass 1 into
    // RefLabel.
    QLabel** generalLabels[] = {&ZoneLabel, &RefLabel};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromLatin1(generalCaptions[i]), general);
        // A long name ends in "…" rather than widening the fixed window; a screen reader
        // reads the whole name, with the caption as its description.
        auto* value = new ElidedLabel(QStringLiteral("Unknown"), general);
        value->setObjectName(i == 0 ? QStringLiteral("ZoneLabel") : QStringLiteral("RefLabel"));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setAccessibleDescription(label->text());
        generalGrid->addWidget(label, i, 0);
        generalGrid->addWidget(value, i, 1);
        *generalLabels[i] = value;
    }
    generalGrid->setColumnStretch(1, 1);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(8, 4, 8, 4);
    auto* aznpCaption = new QLabel(QStringLiteral("AZNP"), panel);
    AZNP = new QLineEdit(panel);
    AZNP->setObjectName(QStringLiteral("AZNP"));
    AZNP->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AZNP->setFixedWidth(BoxWidth);
    Describe(aznpCaption, AZNP, QStringLiteral("Average Night Zone Pressure"));
    panelLayout->addWidget(aznpCaption, 1, Qt::AlignCenter);
    panelLayout->addWidget(AZNP);
    // The names take the room that the AZNP panel does not need.
    auto* top = new QHBoxLayout;
    top->setSpacing(main->horizontalSpacing());
    top->addWidget(general, 1);
    top->addWidget(panel);
    main->addLayout(top, 0, 0, 1, 2);

    // Filled by the group calls below; they only carry the pointers as far as the assignments to
    // the members.
    QLineEdit* mains[3];
    QLineEdit* connections[3];
    QLineEdit* properties[3];
    QLineEdit* totals[3];
    main->addWidget(group(this, "Mains Losses @ 50m",
                          {{"Length (km)", "MainLength", "Mains Length"},
                           {"Loss/km (l/km/hr)", "MainLoss", "Mains Loss Coefficient"},
                           {"Losses (m\u00b3/hr)", "MainsLosses", "Total Mains Losses @ 50m"}},
                          mains),
                    1, 0);
    main->addWidget(group(this, "Property Losses @ 50m",
                          {{"Number", "PropNum", "Number of Properties"},
                           {"Loss/Prop (l/prop/hr)", "PropLoss", "Property Loss Coefficient"},
                           {"Losses (m\u00b3/hr)", "PropLosses", "Total Property Losses @ 50m"}},
                          properties),
                    1, 1);
    main->addWidget(group(this, "Connection Losses @ 50m",
                          {{"Number", "ConnNum", "Number of Connections"},
                           {"Loss/Conn (l/conn/hr)", "ConnLoss", "Connection Loss Coeffieient"},
                           {"Losses (m\u00b3/hr)", "ConnLosses", "Total Connection Losses @ 50m"}},
                          connections),
                    2, 0);
    main->addWidget(group(this, "Total Background Losses at AZNP",
                          {{"Total Losses @ 50m", "Total50m", "Total Backgound Losses @ 50m"},
                           {"Pressure Correction Factor", "PCF", "Pressure Correction Factor"},
                           {"Total Losses (m\u00b3/hr)", "AZNPLosses", "Total Losses @ AZNP"}},
                          totals),
                    2, 1);
    // An index here is the row in its group, so mains[2] is the third line, "MainsLosses".
    // Reordering the lines above without these assignments would tie fields to the wrong boxes.
    MainLength = mains[0];
    MainLoss = mains[1];
    MainsLosses = mains[2];
    ConnNum = connections[0];
    ConnLoss = connections[1];
    ConnLosses = connections[2];
    PropNum = properties[0];
    PropLoss = properties[1];
    PropLosses = properties[2];
    Total50m = totals[0];
    PCF = totals[1];
    AZNPLosses = totals[2];

    QLineEdit* results[] = {MainsLosses, ConnLosses, PropLosses, Total50m, PCF, AZNPLosses};
    for (QLineEdit* box : results)
        MakeResultBox(box);
    // Every box is white, whatever the desktop's colours.
    QPalette white = AZNP->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    // Finds the line edits that exist at this moment, so it has to follow the creation of every
    // box. Coming after MakeResultBox, it covers the result boxes as well.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setPalette(white);

    main->setRowStretch(3, 1);
    SaveBtn = MakeDialogButton(this, QStringLiteral("SaveBtn"), QStringLiteral("OK"),
                               QStringLiteral("Saves current edits and closes"));
    CancelBtn = MakeDialogButton(this, QStringLiteral("CancelBtn"), QStringLiteral("&Cancel"),
                                 QStringLiteral("Closes dialog without save"));
    main->addLayout(ButtonStrip(SaveBtn, CancelBtn), 4, 0, 1, 2);

    connect(SaveBtn, &QPushButton::clicked, this, &TfrmBackgroundLosses::SaveBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TfrmBackgroundLosses::CancelBtnClick);
    for (QLineEdit* box : {MainLength, MainLoss})
        connect(box, &QLineEdit::textChanged, this, &TfrmBackgroundLosses::OnMainsLossChange);
    for (QLineEdit* box : {ConnNum, ConnLoss})
        connect(box, &QLineEdit::textChanged, this, &TfrmBackgroundLosses::OnConnLossChange);
    for (QLineEdit* box : {PropNum, PropLoss})
        connect(box, &QLineEdit::textChanged, this, &TfrmBackgroundLosses::OnPropLossChange);
    // The three loss boxes are listed although their text is set by code. Typing in MainLength
    // rewrites MainsLosses, whose textChanged then runs updateTotals. If the loss text comes out
    // the same, no signal follows and the totals stay as they are.
    for (QLineEdit* box : {AZNP, MainsLosses, ConnLosses, PropLosses})
        connect(box, &QLineEdit::textChanged, this, &TfrmBackgroundLosses::OnTotalLossChange);

    // Leaves out the result boxes, so Tab passes only through what can be edited, with OK at the
    // end.
    SetTabOrder(
        {CancelBtn, AZNP, MainLength, MainLoss, ConnNum, ConnLoss, PropNum, PropLoss, SaveBtn});

    setClientSize(423, 303);
    // With Cancel focused, the first Tab goes to AZNP.
    CancelBtn->setFocus();
}

// Refills on a real showing only. Restoring a minimised window also sends a show event, but a
// spontaneous one, and loading the zone then would overwrite unsaved edits.
void TfrmBackgroundLosses::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        FormShow();
    EditorDialog::showEvent(event);
}

void TfrmBackgroundLosses::FormShow() {
    // Keeps the handlers quiet while the boxes are set one by one. Otherwise setting MainLength
    // would calculate with the MainLoss of the previous showing.
    filling_ = true;
    // No figure of an earlier showing may stay when this zone's cannot be worked out.
    for (QLineEdit* box : {MainsLosses, ConnLosses, PropLosses, Total50m, PCF, AZNPLosses})
        box->clear();
    const ZoneRec* zone = project_.Current();
    if (!zone) {
        // Needed on this way out too: left true, the flag would make change ignore all later
        // typing.
        filling_ = false;
        return;
    }
    const BackgroundLossesTexts t = BackgroundLossesFill(project_.Constants, *zone);
    ZoneLabel->setText(Q(t.ZoneLabel));
    RefLabel->setText(Q(t.RefLabel));
    AZNP->setText(Q(t.AZNP));
    MainLength->setText(Q(t.MainLength));
    MainLoss->setText(Q(t.MainLoss));
    ConnNum->setText(Q(t.ConnNum));
    ConnLoss->setText(Q(t.ConnLoss));
    PropNum->setText(Q(t.PropNum));
    PropLoss->setText(Q(t.PropLoss));
    // The group results from the filled boxes, then the totals with the current BackgroundPCF.
    Guarded(prompts_, this, [this] { updateMains(); });
    // Each group has its own guard, so text that one group cannot work with does not keep the
    // others from being calculated.
    Guarded(prompts_, this, [this] { updateConnections(); });
    Guarded(prompts_, this, [this] { updateProperties(); });
    filling_ = false;
    // While filling_ was set, the new group losses could not set off the totals, so they are
    // worked out once here. This has to follow the three group updates, whose boxes it reads.
    Guarded(prompts_, this, [this] { updateTotals(); });
}

// Works from the texts on screen, not from the zone, so unsaved edits count. The connection and
// property updates do the same with their own boxes.
void TfrmBackgroundLosses::updateMains() {
    MainsLosses->setText(Q(GroupLossText(S(MainLength->text()), S(MainLoss->text()))));
}

void TfrmBackgroundLosses::updateConnections() {
    ConnLosses->setText(Q(GroupLossText(S(ConnNum->text()), S(ConnLoss->text()))));
}

void TfrmBackgroundLosses::updateProperties() {
    PropLosses->setText(Q(GroupLossText(S(PropNum->text()), S(PropLoss->text()))));
}

// Each step reads boxes that an earlier step or a group update has written, so the order matters:
// first the sum at 50m, then the factor from AZNP, and last the result from both.
void TfrmBackgroundLosses::updateTotals() {
    Total50m->setText(
        Q(Total50mText(S(MainsLosses->text()), S(ConnLosses->text()), S(PropLosses->text()))));
    // Without a real power the handling stops here; PCF and the total keep their text.
    PCF->setText(Q(PressureFactorText(S(AZNP->text()), project_.Constants.BackgroundPCF)));
    // Reads back the two boxes written just above, so it has to stay last.
    AZNPLosses->setText(Q(LossesAtAZNPText(S(Total50m->text()), S(PCF->text()))));
}

// Common gate of the four change handlers: it drops the call during a fill and otherwise runs the
// update under a guard. Being a template defined in this source file, it can be used only by code
// here.
template <class F> void TfrmBackgroundLosses::change(F&& update) {
    if (!filling_)
        Guarded(prompts_, this, std::forward<F>(update));
}

// Setting the loss box fires OnTotalLossChange before updateMains returns, so the totals run
// inside this call, under a guard of their own.
void TfrmBackgroundLosses::OnMainsLossChange() {
    change([this] { updateMains(); });
}

void TfrmBackgroundLosses::OnConnLossChange() {
    change([this] { updateConnections(); });
}

void TfrmBackgroundLosses::OnPropLossChange() {
    change([this] { updateProperties(); });
}

void TfrmBackgroundLosses::OnTotalLossChange() {
    change([this] { updateTotals(); });
}

// Writes the input boxes to the current zone and closes. The results are not handed over, as they
// follow from the inputs.
void TfrmBackgroundLosses::SaveBtnClick() {
    const bool saved = Guarded(prompts_, this, [this] {
        if (!project_.Current())
            return;
        // Filled by position, so the order must match the members of the struct. The two empty
        // values stand for ZoneLabel and RefLabel, which this dialog only displays.
        const BackgroundLossesTexts t{{},
                                      {},
                                      S(AZNP->text()),
                                      S(MainLength->text()),
                                      S(MainLoss->text()),
                                      S(ConnNum->text()),
                                      S(ConnLoss->text()),
                                      S(PropNum->text()),
                                      S(PropLoss->text())};
        BackgroundLossesSave(project_, t);
    });
    // After a failed save the dialog stays open with the typed texts, so the user can correct
    // them.
    if (saved)
        accept();
}

// Nothing has to be undone, because typing changes only the boxes and the next showing loads them
// from the zone again.
void TfrmBackgroundLosses::CancelBtnClick() {
    reject();
}

} // namespace nivlaro
