/*
 * Builds a dialog of text boxes from a table and moves project constants through it as text. The
 * constructor makes the boxes; each showing that the program asks for runs FormShow, which turns
 * the constants into texts and fills them in. OK collects the texts again and hands them to
 * ZoneConstantsSave, and the dialog closes only if that step succeeds. The box list in the
 * constructor is matched to the table by position, so the two must change together.
 */
#include "ui/fmZoneConstants.h"

#include "model/EditorFigures.h"
#include "ui/Guard.h"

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

// One row of the form. The group is an index from 0 to 3 into GroupTitles and the constructor's
// grids, and box becomes the Qt object name of the edit box. The low, standard and high figures
// are only displayed; typed values are not compared with them here.
struct CoefficientLine {
    int group;
    const char* item;
    const char* low;
    const char* standard;
    const char* high;
    const char* box;
    const char* hint;
};

// The position is the group number used in Lines. The constructor's arrays and loop are sized for
// these four, so a further title needs changes there too.
const char* const GroupTitles[] = {"Background Loss Parameters",
                                   "Equivalent Service Pipe Burst @ 50m",
                                   "Pressure Correction Factors", "Assessed Night Use"};

// Top to bottom, as the boxes are stacked; the range figures are text only.
const CoefficientLine Lines[] = {
    {0, "Mains", "20", "40", "60", "MainLoss", "Mains Loss Coefficient"},
    {0, "Connections", "1", "3", "5", "ConnLoss", "Connection Loss Coefficient"},
    {0, "Properties", "0.5", "1.0", "1.5", "PropLoss", "Property Loss Coefficient"},
    {1, "ESPB @ 50m (m\u00b3/hr)", "1", "1.6", "3", "ESPB", "Equivalent Service Pipe Burst @ 50m"},
    {2, "Background Leakage", "0.5", "1.5", "1.5", "PCFBack",
     "Background Leakage Pressure Correction Factor"},
    {2, "Burst Leakage", "0.5", "0.5", "1.5", "PCFBurst",
     "Burst Leakage Pressure Correction Factor"},
    {3, "Population Active (%)", "0", "6", "10", "ActivePop", "Active Population"},
    {3, "Unit Consumption (litres/hr)", "0", "10", "20", "UnitConsumption", "Unit Consumption"},
};

constexpr int RangeColumnWidth = 40;
// Used both for the value column and for the fixed width of its boxes, which keeps the heading
// centred over them.
constexpr int ValueColumnWidth = 64;

QLabel* centred(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

TfrmZoneConstants::TfrmZoneConstants(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
    setObjectName(QStringLiteral("frmZoneConstants"));
    setWindowTitle(QStringLiteral("Zone Constants"));

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->setSpacing(4);

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    auto* generalLayout = new QHBoxLayout(general);
    generalLayout->setContentsMargins(6, 2, 6, 3);
    auto* zoneCaption = new QLabel(QStringLiteral("Zone Number"), general);
    ZoneEdit = new QLineEdit(general);
    ZoneEdit->setObjectName(QStringLiteral("ZoneEdit"));
    Describe(zoneCaption, ZoneEdit);
    generalLayout->addWidget(zoneCaption);
    generalLayout->addWidget(ZoneEdit, 1);
    main->addWidget(general);

    // Addresses of the members, because the members are still null here and the loop below assigns
    // them. Entry i belongs to Lines[i]: Lines[3] is the ESPB row and boxes[3] is &ESPB. A row
    // added to Lines without an entry here would make the loop read past the end.
    QLineEdit** boxes[] = {&MainLoss, &ConnLoss, &PropLoss,  &ESPB,
                           &PCFBack,  &PCFBurst, &ActivePop, &UnitConsumption};
    QGridLayout* grids[4] = {};
    int nextRow[4] = {};
    for (int g = 0; g < 4; ++g) {
        auto* group = new QGroupBox(QString::fromUtf8(GroupTitles[g]), this);
        group->setObjectName(QStringLiteral("Group%1").arg(g + 2));
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(6, 0, 6, 3);
        grid->setVerticalSpacing(2);
        grid->setHorizontalSpacing(4);
        // The heading fills two grid rows: Item and Value span both, while Recommended Range lies
        // across the three columns of Low, Default and High.
        grid->addWidget(new QLabel(QStringLiteral("Item"), group), 0, 0, 2, 1);
        grid->addWidget(centred(QStringLiteral("Recommended Range"), group), 0, 1, 1, 3);
        grid->addWidget(centred(QStringLiteral("Low"), group), 1, 1);
        grid->addWidget(centred(QStringLiteral("Default"), group), 1, 2);
        grid->addWidget(centred(QStringLiteral("High"), group), 1, 3);
        grid->addWidget(centred(QStringLiteral("Value"), group), 0, 4, 2, 1);
        grid->setColumnStretch(0, 1);
        for (int c = 1; c <= 3; ++c)
            grid->setColumnMinimumWidth(c, RangeColumnWidth);
        grid->setColumnMinimumWidth(4, ValueColumnWidth);
        grids[g] = grid;
        // Rows 0 and 1 hold the heading, so the first coefficient goes into row 2.
        nextRow[g] = 2;
        main->addWidget(group);
    }

    for (std::size_t i = 0; i < std::size(Lines); ++i) {
        const CoefficientLine& line = Lines[i];
        QGridLayout* grid = grids[line.group];
        // The grid was constructed on its group box, so its parent widget is that box and the new
        // labels and edits belong to it.
        QWidget* group = grid->parentWidget();
        // Each group counts its own rows: the three lines of group 0 take rows 2, 3 and 4, and the
        // single line of group 1 starts at row 2 again.
        const int row = nextRow[line.group]++;
        auto* item = new QLabel(QString::fromUtf8(line.item), group);
        auto* box = new QLineEdit(group);
        box->setObjectName(QString::fromLatin1(line.box));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setFixedWidth(ValueColumnWidth);
        Describe(item, box, QString::fromUtf8(line.hint));
        WrapAtBlanks(item);
        grid->addWidget(item, row, 0);
        grid->addWidget(centred(QString::fromLatin1(line.low), group), row, 1);
        grid->addWidget(centred(QString::fromLatin1(line.standard), group), row, 2);
        grid->addWidget(centred(QString::fromLatin1(line.high), group), row, 3);
        grid->addWidget(box, row, 4);
        *boxes[i] = box;
    }

    SaveBtn = MakeDialogButton(this, QStringLiteral("SaveBtn"), QStringLiteral("OK"));
    CancelBtn = MakeDialogButton(this, QStringLiteral("CancelBtn"), QStringLiteral("&Cancel"));
    main->addLayout(ButtonStrip(SaveBtn, CancelBtn));

    connect(SaveBtn, &QPushButton::clicked, this, &TfrmZoneConstants::SaveBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TfrmZoneConstants::CancelBtnClick);

    // Must follow the loop above, since the box members are null until it has run.
    SetTabOrder({SaveBtn, CancelBtn, ZoneEdit, MainLoss, ConnLoss, PropLoss, ESPB, PCFBack,
                 PCFBurst, ActivePop, UnitConsumption});

    setClientSize(348, 530);
    CancelBtn->setFocus();
}

void TfrmZoneConstants::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Filling the boxes then would overwrite what the user has typed but not saved.
    if (!event->spontaneous())
        FormShow();
    EditorDialog::showEvent(event);
}

void TfrmZoneConstants::FormShow() {
    Guarded(prompts_, this, [this] {
        // All the texts are made before the first box is written, so an exception in
        // ZoneConstantsFill leaves the boxes as they were.
        const ZoneConstantsTexts t = ZoneConstantsFill(project_.Constants);
        ZoneEdit->setText(Q(t.ZoneEdit));
        MainLoss->setText(Q(t.MainLoss));
        ConnLoss->setText(Q(t.ConnLoss));
        PropLoss->setText(Q(t.PropLoss));
        ActivePop->setText(Q(t.ActivePop));
        UnitConsumption->setText(Q(t.UnitConsumption));
        PCFBack->setText(Q(t.PCFBack));
        PCFBurst->setText(Q(t.PCFBurst));
        ESPB->setText(Q(t.ESPB));
    });
}

ZoneConstantsTexts TfrmZoneConstants::texts() const {
    // Filled by position, so the order must follow the members of ZoneConstantsTexts. Every value
    // is a string, and two swapped entries would still compile.
    return {S(ZoneEdit->text()), S(MainLoss->text()),  S(ConnLoss->text()),
            S(PropLoss->text()), S(ESPB->text()),      S(PCFBack->text()),
            S(PCFBurst->text()), S(ActivePop->text()), S(UnitConsumption->text())};
}

void TfrmZoneConstants::SaveBtnClick() {
    // When Guarded returns false the dialog stays open with the typed texts, so the user can
    // correct them.
    if (Guarded(prompts_, this, [this] { ZoneConstantsSave(project_, texts()); }))
        accept();
}

void TfrmZoneConstants::CancelBtnClick() {
    // Nothing is written to the project; the next showing replaces the typed texts with the
    // project's constants.
    reject();
}

} // namespace nivlaro
