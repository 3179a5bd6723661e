/*
 * Shows how the current zone's background losses add up and recalculates them while the user
 * types. An edit in a loss group rewrites that group's result box, and the change signal of that
 * box reruns the totals, so the text boxes themselves carry the data from step to step. A fill on
 * show mutes this chain with a shared flag and then works out the results itself. The project is
 * written in save alone.
 */
#include "gui/zone/BackgroundLossesDialog.h"

#include "gui/common/ElidedLabel.h"
#include "gui/common/ErrorGuard.h"
#include "model/EditorFigures.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace nivlaro {

namespace {

constexpr int BoxWidth = 62;

// The designed width, wider where a large font needs it for a figure such as "1234.500".
int boxWidth(const QLineEdit* box) {
    // Takes the larger of the designed width and the sample text plus both frame edges and 6
    // pixels. A text 48 wide with a frame of 2 needs 48 + 4 + 6 = 58, so 62 stands; a text 60 wide
    // needs 70 and gets it.
    return std::max(BoxWidth, box->fontMetrics().horizontalAdvance(QStringLiteral("0000.000")) +
                                  2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 6);
}

// One row of a group. The caption and hint are read as UTF-8, since captions hold signs such as
// the raised 3 of cubic metres; name becomes the box's object name and is read as Latin-1.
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
        edit->setFixedWidth(boxWidth(edit));
        describe(label, edit, QString::fromUtf8(lines[i].hint));
        wrapAtBlanks(label);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        // The row number decides the slot, so the order of lines fixes which member the
        // constructor stores each box in.
        boxes[i] = edit;
    }
    return box;
}

} // namespace

// Builds the controls without figures; showEvent fills them. The colouring, the connections and
// the tab order come last because they use boxes that must already exist.
BackgroundLossesDialog::BackgroundLossesDialog(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent, true) {
    setObjectName(QStringLiteral("backgroundLossesDialog"));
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
    // Runs parallel to generalCaptions: entry i is the member that receives the value label beside
    // caption i.
    QLabel** generalLabels[] = {&zoneLabel_, &referenceLabel_};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromLatin1(generalCaptions[i]), general);
        // A long name ends in "…" rather than widening the fixed window; a screen reader
        // reads the whole name, with the caption as its description.
        auto* value = new ElidedLabel(QStringLiteral("Unknown"), general);
        value->setObjectName(i == 0 ? QStringLiteral("zoneLabel")
                                    : QStringLiteral("referenceLabel"));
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
    pressureBox_ = new QLineEdit(panel);
    pressureBox_->setObjectName(QStringLiteral("pressureBox"));
    pressureBox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pressureBox_->setFixedWidth(boxWidth(pressureBox_));
    describe(aznpCaption, pressureBox_, QStringLiteral("Average Night Zone Pressure"));
    panelLayout->addWidget(aznpCaption, 1, Qt::AlignCenter);
    panelLayout->addWidget(pressureBox_);
    // The names take the room that the pressureBox_ panel does not need.
    auto* top = new QHBoxLayout;
    top->setSpacing(main->horizontalSpacing());
    top->addWidget(general, 1);
    top->addWidget(panel);
    main->addLayout(top, 0, 0, 1, 2);

    // Filled by group in row order. Entries 0 and 1 are inputs and 2 is the result, except in
    // totals, where all three are results.
    QLineEdit* mains[3];
    QLineEdit* connections[3];
    QLineEdit* properties[3];
    QLineEdit* totals[3];
    main->addWidget(group(this, "Mains Losses @ 50m",
                          {{"Length (km)", "mainsLengthBox", "Mains Length"},
                           {"Loss/km (l/km/hr)", "mainsLossBox", "Mains Loss Coefficient"},
                           {"Losses (m\u00b3/hr)", "mainsLossesBox", "Total Mains Losses @ 50m"}},
                          mains),
                    1, 0);
    main->addWidget(
        group(this, "Property Losses @ 50m",
              {{"Number", "propertiesBox", "Number of Properties"},
               {"Loss/Prop (l/prop/hr)", "propertyLossBox", "Property Loss Coefficient"},
               {"Losses (m\u00b3/hr)", "propertyLossesBox", "Total Property Losses @ 50m"}},
              properties),
        1, 1);
    main->addWidget(
        group(this, "Connection Losses @ 50m",
              {{"Number", "connectionsBox", "Number of Connections"},
               {"Loss/Conn (l/conn/hr)", "connectionLossBox", "Connection Loss Coeffieient"},
               {"Losses (m\u00b3/hr)", "connectionLossesBox", "Total Connection Losses @ 50m"}},
              connections),
        2, 0);
    main->addWidget(
        group(this, "Total Background Losses at AZNP",
              {{"Total Losses @ 50m", "totalAt50mBox", "Total Backgound Losses @ 50m"},
               {"Pressure Correction Factor", "pressureFactorBox", "Pressure Correction Factor"},
               {"Total Losses (m\u00b3/hr)", "lossesAtPressureBox", "Total Losses @ AZNP"}},
              totals),
        2, 1);
    mainsLengthBox_ = mains[0];
    mainsLossBox_ = mains[1];
    mainsLossesBox_ = mains[2];
    connectionsBox_ = connections[0];
    connectionLossBox_ = connections[1];
    connectionLossesBox_ = connections[2];
    propertiesBox_ = properties[0];
    propertyLossBox_ = properties[1];
    propertyLossesBox_ = properties[2];
    totalAt50mBox_ = totals[0];
    pressureFactorBox_ = totals[1];
    lossesAtPressureBox_ = totals[2];

    QLineEdit* results[] = {mainsLossesBox_, connectionLossesBox_, propertyLossesBox_,
                            totalAt50mBox_,  pressureFactorBox_,   lossesAtPressureBox_};
    for (QLineEdit* box : results)
        makeResultBox(box);
    // Every box is white, whatever the desktop's colours.
    QPalette white = pressureBox_->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    // Finds just the boxes that exist by now, so one created after this loop would keep the
    // desktop's colours.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setPalette(white);

    // The empty row 3 takes the spare height and keeps the buttons at the bottom.
    main->setRowStretch(3, 1);
    okButton_ = makeDialogButton(this, QStringLiteral("okButton"), QStringLiteral("OK"),
                                 QStringLiteral("Saves current edits and closes"));
    cancelButton_ =
        makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Cancel"),
                         QStringLiteral("Closes dialog without save"));
    main->addLayout(buttonStrip(okButton_, cancelButton_), 4, 0, 1, 2);

    connect(okButton_, &QPushButton::clicked, this, &BackgroundLossesDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &BackgroundLossesDialog::cancel);
    // A QLineEdit emits textChanged for text set by the program as well as for typing. The chain
    // to the totals depends on that, and it is also why a fill has to mute the handlers.
    for (QLineEdit* box : {mainsLengthBox_, mainsLossBox_})
        connect(box, &QLineEdit::textChanged, this, &BackgroundLossesDialog::mainsLossChanged);
    for (QLineEdit* box : {connectionsBox_, connectionLossBox_})
        connect(box, &QLineEdit::textChanged, this, &BackgroundLossesDialog::connectionLossChanged);
    for (QLineEdit* box : {propertiesBox_, propertyLossBox_})
        connect(box, &QLineEdit::textChanged, this, &BackgroundLossesDialog::propertyLossChanged);
    // Three of these four are result boxes. Typing in mainsLengthBox_ runs updateMains, which sets
    // mainsLossesBox_; if its text differs from before, this connection runs updateTotals. The
    // boxes that updateTotals writes are not connected, so the chain ends there.
    for (QLineEdit* box : {pressureBox_, mainsLossesBox_, connectionLossesBox_, propertyLossesBox_})
        connect(box, &QLineEdit::textChanged, this, &BackgroundLossesDialog::totalLossChanged);

    // The result boxes are left out. Cancel has the focus at first, so the first Tab leads to the
    // pressure.
    setTabChain({cancelButton_, pressureBox_, mainsLengthBox_, mainsLossBox_, connectionsBox_,
                 connectionLossBox_, propertiesBox_, propertyLossBox_, okButton_});

    setClientSize(423, 303);
    keepControlsReachable(*this, okButton_);
    cancelButton_->setFocus();
}

// A spontaneous show comes from the window system, such as restoring a minimised window. Refilling
// then would throw away what was typed.
void BackgroundLossesDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        fillFromProject();
    EditorDialog::showEvent(event);
}

// The flag goes up before the first clear, because clear and setText both emit textChanged and a
// handler run in between would calculate from a mix of old and new boxes.
void BackgroundLossesDialog::fillFromProject() {
    filling_ = true;
    // No figure of an earlier showing may stay when this zone's cannot be worked out.
    for (QLineEdit* box : {mainsLossesBox_, connectionLossesBox_, propertyLossesBox_,
                           totalAt50mBox_, pressureFactorBox_, lossesAtPressureBox_})
        box->clear();
    const ZoneRecord* zone = project_.current();
    if (!zone) {
        // This exit has to lower the flag too, or typing would no longer recalculate anything.
        filling_ = false;
        return;
    }
    const BackgroundLossesTexts t = backgroundLossesFill(project_.constants, *zone);
    zoneLabel_->setText(toQString(t.zoneName));
    referenceLabel_->setText(toQString(t.reference));
    pressureBox_->setText(toQString(t.averageZoneNightPressure));
    mainsLengthBox_->setText(toQString(t.mainsLength));
    mainsLossBox_->setText(toQString(t.mainsLosses));
    connectionsBox_->setText(toQString(t.connections));
    connectionLossBox_->setText(toQString(t.connectionLosses));
    propertiesBox_->setText(toQString(t.properties));
    propertyLossBox_->setText(toQString(t.propertyLosses));
    // The group results from the filled boxes, then the totals with the current
    // backgroundPressureFactor.
    guarded(prompts_, this, [this] { updateMains(); });
    // Each group has a guard of its own, so a fault in one does not keep the others from being
    // worked out. The flag is still up, so the result boxes written here do not start the totals.
    guarded(prompts_, this, [this] { updateConnections(); });
    guarded(prompts_, this, [this] { updateProperties(); });
    filling_ = false;
    guarded(prompts_, this, [this] { updateTotals(); });
}

// Works from the text in the boxes, so the result follows what is on screen. If groupLossText
// raises an error, setText is not reached and the old result stays.
void BackgroundLossesDialog::updateMains() {
    mainsLossesBox_->setText(toQString(
        groupLossText(toStdString(mainsLengthBox_->text()), toStdString(mainsLossBox_->text()))));
}

void BackgroundLossesDialog::updateConnections() {
    connectionLossesBox_->setText(toQString(groupLossText(
        toStdString(connectionsBox_->text()), toStdString(connectionLossBox_->text()))));
}

void BackgroundLossesDialog::updateProperties() {
    propertyLossesBox_->setText(toQString(
        groupLossText(toStdString(propertiesBox_->text()), toStdString(propertyLossBox_->text()))));
}

// The order counts: the last step reads back totalAt50mBox_ and pressureFactorBox_, which the
// first two have just written, so the final figure follows from the displayed ones. The power
// comes from the project's constants, not from a box.
void BackgroundLossesDialog::updateTotals() {
    totalAt50mBox_->setText(toQString(total50mText(toStdString(mainsLossesBox_->text()),
                                                   toStdString(connectionLossesBox_->text()),
                                                   toStdString(propertyLossesBox_->text()))));
    // Without a real power the handling stops here; pressureFactorBox_ and the total keep their
    // text.
    pressureFactorBox_->setText(toQString(pressureFactorText(
        toStdString(pressureBox_->text()), project_.constants.backgroundPressureFactor)));
    lossesAtPressureBox_->setText(toQString(lossesAtAZNPText(
        toStdString(totalAt50mBox_->text()), toStdString(pressureFactorBox_->text()))));
}

// Runs an update under the error guard unless a fill is in progress. The handlers are called from
// Qt signals, through which an exception must not pass.
template <class F> void BackgroundLossesDialog::change(F&& update) {
    if (!filling_)
        guarded(prompts_, this, std::forward<F>(update));
}

void BackgroundLossesDialog::mainsLossChanged() {
    change([this] { updateMains(); });
}

void BackgroundLossesDialog::connectionLossChanged() {
    change([this] { updateConnections(); });
}

void BackgroundLossesDialog::propertyLossChanged() {
    change([this] { updateProperties(); });
}

// Runs for typing in pressureBox_ and also when a group's update sets its result box; in that case
// it is nested inside the guarded call of that group's handler.
void BackgroundLossesDialog::totalLossChanged() {
    change([this] { updateTotals(); });
}

void BackgroundLossesDialog::save() {
    const bool saved = guarded(prompts_, this, [this] {
        // Without a current zone nothing is written, but the lambda ends normally, so the dialog
        // still closes.
        if (!project_.current())
            return;
        // Members are set by position, so the order must match BackgroundLossesTexts. The zone
        // name and reference are only displayed here and go in empty; the computed boxes are not
        // passed.
        const BackgroundLossesTexts t{{},
                                      {},
                                      toStdString(pressureBox_->text()),
                                      toStdString(mainsLengthBox_->text()),
                                      toStdString(mainsLossBox_->text()),
                                      toStdString(connectionsBox_->text()),
                                      toStdString(connectionLossBox_->text()),
                                      toStdString(propertiesBox_->text()),
                                      toStdString(propertyLossBox_->text())};
        backgroundLossesSave(project_, t);
    });
    if (saved)
        accept();
}

// Nothing has to be undone, as the edits exist only in the boxes and the next show by the program
// refills them.
void BackgroundLossesDialog::cancel() {
    reject();
}

} // namespace nivlaro
