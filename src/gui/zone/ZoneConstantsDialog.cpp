/*
 * Edits the project's loss and night use constants on two pages, the coefficients and the leakage
 * figures. The first page is built from a table of lines and the second by buildLeakagePage; a tab
 * bar in the button row picks the page that the stack shows. Values stay as text in the controls
 * until save, and a label reworks the night-day factors from that text as the profile, the typed
 * factor or the pressure factors change. Saving checks the leakage page before it writes anything.
 */
#include "gui/zone/ZoneConstantsDialog.h"

#include "analysis/LeakageConstants.h"
#include "gui/common/ErrorGuard.h"
#include "model/EditorFigures.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>
#include <optional>

namespace nivlaro {

namespace {

// One row of the coefficients page. group indexes GroupTitles, GroupNames and the constructor's
// grids, so it must lie from 0 to 3. box is the object name of the edit. The range figures are
// displayed as they stand, and this dialog does not compare the typed value with them.
struct CoefficientLine {
    int group;
    const char* item;
    const char* low;
    const char* standard;
    const char* high;
    const char* box;
    const char* hint;
};

const char* const GroupTitles[] = {"Background Loss Parameters",
                                   "Equivalent Service Pipe Burst @ 50m",
                                   "Pressure Correction Factors", "Assessed Night Use"};
const char* const GroupNames[] = {"backgroundLossGroup", "burstGroup", "pressureFactorGroup",
                                  "nightUseGroup"};

// Top to bottom, as the boxes are stacked; the range figures are text only.
const CoefficientLine Lines[] = {
    {0, "Mains", "20", "40", "60", "mainsLossBox", "Mains Loss Coefficient"},
    {0, "Connections", "1", "3", "5", "connectionLossBox", "Connection Loss Coefficient"},
    {0, "Properties", "0.5", "1.0", "1.5", "propertyLossBox", "Property Loss Coefficient"},
    {1, "ESPB @ 50m (m\u00b3/hr)", "1", "1.6", "3", "burstsPerUnitBox",
     "Equivalent Service Pipe Burst @ 50m"},
    {2, "Background Leakage", "0.5", "1.5", "1.5", "backgroundFactorBox",
     "Background Leakage Pressure Correction Factor"},
    {2, "Burst Leakage", "0.5", "0.5", "1.5", "burstFactorBox",
     "Burst Leakage Pressure Correction Factor"},
    {3, "Population Active (%)", "0", "6", "10", "activePopulationBox", "Active Population"},
    {3, "Unit Consumption (litres/hr)", "0", "10", "20", "unitNightUseBox", "Unit Consumption"},
};

// Widths in pixels, shared by the four groups so that their columns line up although each group
// has its own grid.
constexpr int RangeColumnWidth = 40;
constexpr int ValueColumnWidth = 64;

QLabel* centred(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Builds both pages with empty boxes; showEvent fills them. buildLeakagePage has to run after the
// coefficient boxes are made, as it connects two of them, and before the tab order, which names
// boxes of both pages.
ZoneConstantsDialog::ZoneConstantsDialog(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
    setObjectName(QStringLiteral("zoneConstantsDialog"));
    setWindowTitle(QStringLiteral("Zone Constants"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    // The stack and the tab bar are linked by index alone, so pages and tabs must be added in the
    // same order: coefficients 0, leakage 1.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("constantsPages"));
    auto* page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("coefficientsPage"));
    pages_->addWidget(page);
    outer->addWidget(pages_, 1);
    // The page tabs sit in the button row, where they cost the coefficients no room. Ctrl+Tab
    // and their access letters switch pages; Tab stays within the page.
    pageTabs_ = new QTabBar(this);
    pageTabs_->setObjectName(QStringLiteral("constantsTabs"));
    pageTabs_->setAccessibleName(QStringLiteral("Zone constants pages"));
    pageTabs_->setShape(QTabBar::RoundedSouth);
    pageTabs_->setDrawBase(false);
    pageTabs_->setExpanding(false);
    pageTabs_->setUsesScrollButtons(false);
    pageTabs_->setElideMode(Qt::ElideNone);
    pageTabs_->setFocusPolicy(Qt::NoFocus);
    pageTabs_->addTab(QStringLiteral("C&onstants"));
    auto* main = new QVBoxLayout(page);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(4);

    auto* general = new QGroupBox(QStringLiteral("General"), page);
    auto* generalLayout = new QHBoxLayout(general);
    generalLayout->setContentsMargins(6, 2, 6, 3);
    auto* zoneCaption = new QLabel(QStringLiteral("Zone Number"), general);
    zoneNameBox_ = new QLineEdit(general);
    zoneNameBox_->setObjectName(QStringLiteral("zoneNameBox"));
    describe(zoneCaption, zoneNameBox_);
    generalLayout->addWidget(zoneCaption);
    generalLayout->addWidget(zoneNameBox_, 1);
    main->addWidget(general);

    // Entry i is the member for entry i of Lines. A line added there without its member here would
    // make the loop below run past the end of this array.
    QLineEdit** boxes[] = {&mainsLossBox_,        &connectionLossBox_,   &propertyLossBox_,
                           &burstsPerUnitBox_,    &backgroundFactorBox_, &burstFactorBox_,
                           &activePopulationBox_, &unitNightUseBox_};
    QGridLayout* grids[4] = {};
    int nextRow[4] = {};
    for (int g = 0; g < 4; ++g) {
        auto* group = new QGroupBox(QString::fromUtf8(GroupTitles[g]), page);
        group->setObjectName(QString::fromLatin1(GroupNames[g]));
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(6, 0, 6, 3);
        grid->setVerticalSpacing(2);
        grid->setHorizontalSpacing(4);
        // The heading takes two rows. Item and Value span both, while Recommended Range lies
        // across columns 1 to 3 above Low, Default and High.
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
        nextRow[g] = 2;
        main->addWidget(group);
    }

    for (std::size_t i = 0; i < std::size(Lines); ++i) {
        const CoefficientLine& line = Lines[i];
        QGridLayout* grid = grids[line.group];
        QWidget* group = grid->parentWidget();
        // Counts up separately for each group, starting below the two heading rows. Mains,
        // Connections and Properties take rows 2, 3 and 4 of group 0, then the ESPB line starts
        // again at row 2 of group 1.
        const int row = nextRow[line.group]++;
        auto* item = new QLabel(QString::fromUtf8(line.item), group);
        auto* box = new QLineEdit(group);
        box->setObjectName(QString::fromLatin1(line.box));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setFixedWidth(ValueColumnWidth);
        describe(item, box, QString::fromUtf8(line.hint));
        wrapAtBlanks(item);
        grid->addWidget(item, row, 0);
        grid->addWidget(centred(QString::fromLatin1(line.low), group), row, 1);
        grid->addWidget(centred(QString::fromLatin1(line.standard), group), row, 2);
        grid->addWidget(centred(QString::fromLatin1(line.high), group), row, 3);
        grid->addWidget(box, row, 4);
        *boxes[i] = box;
    }

    okButton_ = makeDialogButton(this, QStringLiteral("okButton"), QStringLiteral("OK"));
    cancelButton_ =
        makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Cancel"));
    buildLeakagePage();
    QHBoxLayout* strip = buttonStrip(okButton_, cancelButton_);
    strip->insertWidget(0, pageTabs_);
    outer->addLayout(strip);
    // Moves the stack along with the tabs, so code that wants another page sets the tab, as
    // switchPage and save do.
    connect(pageTabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    auto* nextPage = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(nextPage, &QShortcut::activated, this, &ZoneConstantsDialog::switchPage);
    // Qt reports Tab with Shift held as Backtab. Both shortcuts can share one slot because with
    // two pages forward and back lead to the same one.
    auto* previousPage = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(previousPage, &QShortcut::activated, this, &ZoneConstantsDialog::switchPage);

    letEnterPressOk(okButton_);
    connect(okButton_, &QPushButton::clicked, this, &ZoneConstantsDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &ZoneConstantsDialog::cancel);

    // unitNightUseBox_ ends this chain and starts the next, which joins the two; the second ends
    // at okButton_ and closes the ring.
    setTabChain({okButton_, cancelButton_, zoneNameBox_, mainsLossBox_, connectionLossBox_,
                 propertyLossBox_, burstsPerUnitBox_, backgroundFactorBox_, burstFactorBox_,
                 activePopulationBox_, unitNightUseBox_});
    // The other page's boxes follow; Tab skips them while their page is hidden.
    setTabChain({unitNightUseBox_, privatePipeBox_, profileChoice_, profileGrid_, typedFactorBox_,
                 dailyExponentsChoice_, nightFlowPercentBox_, backgroundPercentBox_,
                 nightUsePercentBox_, okButton_});

    setClientSize(348, 530);
    keepControlsReachable(*this, okButton_);
    cancelButton_->setFocus();
}

void ZoneConstantsDialog::buildLeakagePage() {
    auto* page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("leakagePage"));
    leakagePage_ = page;
    pages_->addWidget(page);
    pageTabs_->addTab(QStringLiteral("&Leakage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    // Adds a caption and its box as one row and returns the box. The group is found as the grid's
    // parent widget, so the grid must already be installed on one.
    const auto boxRow = [](QGridLayout* grid, int row, const QString& caption, const QString& name,
                           const QString& hint) {
        QWidget* group = grid->parentWidget();
        auto* label = new QLabel(caption, group);
        auto* box = new QLineEdit(group);
        box->setObjectName(name);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setFixedWidth(ValueColumnWidth);
        describe(label, box, hint);
        wrapAtBlanks(label);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        return box;
    };
    // The groups stand from top to bottom in the order of these calls.
    const auto makeGroup = [&](const QString& title, const QString& name) {
        auto* group = new QGroupBox(title, page);
        group->setObjectName(name);
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(6, 2, 6, 3);
        grid->setVerticalSpacing(2);
        grid->setColumnStretch(0, 1);
        layout->addWidget(group);
        return grid;
    };

    QGridLayout* pipes = makeGroup(QStringLiteral("Private Pipes"), QStringLiteral("PipesGroup"));
    privatePipeBox_ = boxRow(pipes, 0, QStringLiteral("Private pipe length (km)"),
                             QStringLiteral("PrivatePipeLength"),
                             QStringLiteral("Length of pipe between the property boundary and "
                                            "the meter, for the unavoidable losses (default 0)"));

    QGridLayout* day =
        makeGroup(QStringLiteral("Typical Pressure Day"), QStringLiteral("PressureDayGroup"));
    auto* choiceCaption = new QLabel(QStringLiteral("Profile"), day->parentWidget());
    profileChoice_ = new QComboBox(day->parentWidget());
    profileChoice_->setObjectName(QStringLiteral("profileKind"));
    // The index is cast to and from ProfileChoice, so the items must keep the order of the enum's
    // values. None has to stay at 0, which profileChoiceChanged tests for.
    profileChoice_->addItems({QStringLiteral("None"), QStringLiteral("Pressures (m)"),
                              QStringLiteral("Ratios to night pressure")});
    describe(choiceCaption, profileChoice_,
             QStringLiteral("The 24 hourly values of a typical day, as pressures or as ratios to "
                            "the night pressure; rows with logger pressures use their own"));
    day->addWidget(choiceCaption, 0, 0);
    day->addWidget(profileChoice_, 0, 1);
    profileGrid_ = new QTableWidget(HoursPerDay, 1, day->parentWidget());
    profileGrid_->setObjectName(QStringLiteral("profileGrid"));
    profileGrid_->setAccessibleName(QStringLiteral("Typical pressure profile"));
    profileGrid_->setAccessibleDescription(
        QStringLiteral("One value for each clock hour, 00 to 23"));
    profileGrid_->setHorizontalHeaderLabels({QStringLiteral("Value")});
    QStringList hours;
    // Pads the hour to two digits: 7 gives 07:00 and 23 gives 23:00.
    for (int h = 0; h < HoursPerDay; ++h)
        hours << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
    profileGrid_->setVerticalHeaderLabels(hours);
    profileGrid_->horizontalHeader()->setStretchLastSection(true);
    profileGrid_->verticalHeader()->setDefaultSectionSize(20);
    // Otherwise Tab would walk through the cells instead of going on to the typed factor.
    profileGrid_->setTabKeyNavigation(false);
    profileGrid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    profileGrid_->setFixedHeight(230);
    // A QTableWidget cell has no item until one is set, and item() then returns null. leakageTexts
    // and fillFromProject use the items unchecked, so each hour gets one here; the table owns
    // them.
    for (int h = 0; h < HoursPerDay; ++h) {
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        profileGrid_->setItem(h, 0, item);
    }
    day->addWidget(profileGrid_, 1, 0, 1, 2);
    typedFactorBox_ =
        boxRow(day, 2, QStringLiteral("Night-Day Factor (hours/day)"), QStringLiteral("TypedNDF"),
               QStringLiteral("A factor typed in hours per day replaces the profile's sum; "
                              "leave it empty to work it out"));
    nightDayFactorsLabel_ = new QLabel(day->parentWidget());
    nightDayFactorsLabel_->setObjectName(QStringLiteral("NightDayFactors"));
    nightDayFactorsLabel_->setWordWrap(true);
    // Room for the longest text the factors or a refused value give, so the fixed-size dialog
    // is laid out tall enough before it is filled.
    nightDayFactorsLabel_->setMinimumHeight(4 * nightDayFactorsLabel_->fontMetrics().lineSpacing());
    nightDayFactorsLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    nightDayFactorsLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nightDayFactorsLabel_->setAccessibleDescription(
        QStringLiteral("Worked out from the profile or the typed factor as they stand"));
    day->addWidget(nightDayFactorsLabel_, 3, 0, 1, 2);
    // Connected after the choices are added, because adding them already emits
    // currentIndexChanged. The handlers read controls created further down, such as
    // nightFlowPercentBox_, so from here to the end of this method nothing may change a connected
    // control.
    connect(profileChoice_, &QComboBox::currentIndexChanged, this,
            &ZoneConstantsDialog::profileChoiceChanged);
    connect(profileGrid_, &QTableWidget::itemChanged, this,
            &ZoneConstantsDialog::showNightDayFactors);
    // The two pressure factor boxes are on the other page but enter the same calculation.
    for (QLineEdit* box : {typedFactorBox_, backgroundFactorBox_, burstFactorBox_})
        connect(box, &QLineEdit::textChanged, this, &ZoneConstantsDialog::showNightDayFactors);

    QGridLayout* daily =
        makeGroup(QStringLiteral("Daily Figures"), QStringLiteral("DailyFiguresGroup"));
    auto* exponentsCaption = new QLabel(QStringLiteral("Daily exponents"), daily->parentWidget());
    dailyExponentsChoice_ = new QComboBox(daily->parentWidget());
    dailyExponentsChoice_->setObjectName(QStringLiteral("dailyExponents"));
    // leakageTexts and fillFromProject rely on Components at index 0 and the step test at 1.
    dailyExponentsChoice_->addItems({QStringLiteral("Components"), QStringLiteral("Step test N1")});
    describe(exponentsCaption, dailyExponentsChoice_,
             QStringLiteral("The exponents that turn a row's night leakage into daily figures in "
                            "the table, report, graph and what-if: the two components', or the "
                            "row's step test N1 for both parts"));
    daily->addWidget(exponentsCaption, 0, 0);
    daily->addWidget(dailyExponentsChoice_, 0, 1);

    QGridLayout* stated = makeGroup(QStringLiteral("Stated Uncertainties (\u00b1 % at 95 %)"),
                                    QStringLiteral("UncertaintyGroup"));
    nightFlowPercentBox_ =
        boxRow(stated, 0, QStringLiteral("Minimum night flow"), QStringLiteral("MNFUncertainty"),
               QStringLiteral("Uncertainty of the measured minimum night flow, "
                              "\u00b1 % at 95 % confidence (default 5)"));
    backgroundPercentBox_ = boxRow(
        stated, 1, QStringLiteral("Background losses"), QStringLiteral("BackgroundUncertainty"),
        QStringLiteral("Uncertainty of the background losses, \u00b1 % at 95 % confidence "
                       "(default 50)"));
    nightUsePercentBox_ =
        boxRow(stated, 2, QStringLiteral("Night use"), QStringLiteral("NightUseUncertainty"),
               QStringLiteral("Uncertainty of the normal night use, \u00b1 % at 95 % confidence "
                              "(default 30)"));
    layout->addStretch(1);
}

// The remainder wraps round: with two tabs, (0 + 1) % 2 = 1 and (1 + 1) % 2 = 0.
void ZoneConstantsDialog::switchPage() {
    pageTabs_->setCurrentIndex((pageTabs_->currentIndex() + 1) % pageTabs_->count());
}

// With None the grid is disabled but keeps its values, so they are still there when a profile is
// chosen again.
void ZoneConstantsDialog::profileChoiceChanged() {
    profileGrid_->setEnabled(profileChoice_->currentIndex() != 0);
    showNightDayFactors();
}

void ZoneConstantsDialog::showNightDayFactors() {
    // The row the other dialogs work on: the current one, else the first.
    const std::size_t row = project_.currentZone.value_or(0);
    // In a project without zones, value_or(0) names a row that does not exist; the bounds check
    // then gives a pressure of 0.0.
    const double nightPressure =
        row < project_.zones.size() ? project_.zones[row].averageZoneNightPressure : 0.0;
    nightDayFactorsLabel_->setText(
        toQString(pageNightDayFactors(leakageTexts(), toStdString(backgroundFactorBox_->text()),
                                      toStdString(burstFactorBox_->text()), nightPressure)));
}

// Collects the leakage page as text without parsing it, so half-typed values pass through. The
// label and save both use it and so work from the same input.
LeakageConstantsTexts ZoneConstantsDialog::leakageTexts() const {
    LeakageConstantsTexts t;
    t.privatePipeLength = toStdString(privatePipeBox_->text());
    t.profileChoice = static_cast<ProfileChoice>(profileChoice_->currentIndex());
    for (int h = 0; h < HoursPerDay; ++h)
        t.profile[h] = toStdString(profileGrid_->item(h, 0)->text());
    t.typedNightDayFactor = toStdString(typedFactorBox_->text());
    t.minimumNightFlowPercent = toStdString(nightFlowPercentBox_->text());
    t.backgroundLossesPercent = toStdString(backgroundPercentBox_->text());
    t.nightUsePercent = toStdString(nightUsePercentBox_->text());
    t.dailyExponents = dailyExponentsChoice_->currentIndex() == 1 ? DailyExponents::StepTest
                                                                  : DailyExponents::Components;
    return t;
}

// A fill overwrites what was typed, so it is kept to shows made by the program; restoring a
// minimised window is spontaneous and leaves the boxes alone.
void ZoneConstantsDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        fillFromProject();
    EditorDialog::showEvent(event);
}

// One guard covers the whole fill, so an error part-way gives one message and leaves the remaining
// controls as they were. Several of these setters already trigger showNightDayFactors, with old
// and new values still mixed.
void ZoneConstantsDialog::fillFromProject() {
    guarded(prompts_, this, [this] {
        const ZoneConstantsTexts t = zoneConstantsFill(project_.constants);
        zoneNameBox_->setText(toQString(t.zoneName));
        mainsLossBox_->setText(toQString(t.mainsLosses));
        connectionLossBox_->setText(toQString(t.connectionLosses));
        propertyLossBox_->setText(toQString(t.propertyLosses));
        activePopulationBox_->setText(toQString(t.activePopulation));
        unitNightUseBox_->setText(toQString(t.unitNightUse));
        backgroundFactorBox_->setText(toQString(t.backgroundPressureFactor));
        burstFactorBox_->setText(toQString(t.burstPressureFactor));
        burstsPerUnitBox_->setText(toQString(t.equivalentBursts));
        const LeakageConstantsTexts leakage = leakageConstantsFill(project_.extension);
        privatePipeBox_->setText(toQString(leakage.privatePipeLength));
        profileChoice_->setCurrentIndex(static_cast<int>(leakage.profileChoice));
        // Called outright because setCurrentIndex emits nothing when the index stays the same. A
        // new dialog stands at 0, so for a project with None the grid would otherwise stay
        // enabled.
        profileChoiceChanged();
        for (int h = 0; h < HoursPerDay; ++h)
            profileGrid_->item(h, 0)->setText(toQString(leakage.profile[h]));
        typedFactorBox_->setText(toQString(leakage.typedNightDayFactor));
        nightFlowPercentBox_->setText(toQString(leakage.minimumNightFlowPercent));
        backgroundPercentBox_->setText(toQString(leakage.backgroundLossesPercent));
        nightUsePercentBox_->setText(toQString(leakage.nightUsePercent));
        dailyExponentsChoice_->setCurrentIndex(
            leakage.dailyExponents == DailyExponents::StepTest ? 1 : 0);
        // Settles the label once the controls are complete. It is also needed when no text differs
        // from the last showing: no signal comes then, yet the current row and its night pressure
        // may have changed.
        showNightDayFactors();
    });
}

// Members are set by position, so the order must match ZoneConstantsTexts. It is the zone name
// followed by the order of Lines, not the order in which fillFromProject sets the boxes.
ZoneConstantsTexts ZoneConstantsDialog::texts() const {
    return {toStdString(zoneNameBox_->text()),       toStdString(mainsLossBox_->text()),
            toStdString(connectionLossBox_->text()), toStdString(propertyLossBox_->text()),
            toStdString(burstsPerUnitBox_->text()),  toStdString(backgroundFactorBox_->text()),
            toStdString(burstFactorBox_->text()),    toStdString(activePopulationBox_->text()),
            toStdString(unitNightUseBox_->text())};
}

// Reads the leakage page into a local value, writes the coefficients, then applies the leakage
// value. The dialog closes only when all three steps succeed; otherwise it stays open with the
// text as typed.
void ZoneConstantsDialog::save() {
    // The leakage constants are checked as a whole first: a refused one writes nothing.
    std::optional<LeakageConstants> leakage;
    if (!guarded(prompts_, this, [this, &leakage] {
            leakage =
                readLeakageConstants(leakageTexts(), project_.extension, mostConnections(project_));
        })) {
        // The refused value may be on the hidden page, so the leakage page is brought forward.
        // Setting the tab keeps the tab bar and the stack in step.
        pageTabs_->setCurrentIndex(pages_->indexOf(leakagePage_));
        return;
    }
    // leakage holds a value here, as a failed read has returned above. If zoneConstantsSave raises
    // an error over a coefficient, applyLeakageConstants is not reached and the extension stays as
    // it was.
    if (guarded(prompts_, this, [this, &leakage] {
            zoneConstantsSave(project_, texts());
            applyLeakageConstants(project_.extension, *leakage);
        }))
        accept();
}

// Leaves the project untouched, since the edits exist only in the controls.
void ZoneConstantsDialog::cancel() {
    reject();
}

} // namespace nivlaro
