// The import dialog's options: the files, the columns and units, the nights' settings.
#include "gui/logger/LoggerImportDialog.h"

#include "gui/common/DialogHelpers.h"
#include "gui/common/FlowForm.h"
#include "gui/logger/FlowSeriesList.h"
#include "model/Error.h"
#include "model/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace nivlaro {

namespace {

// The item data of "choose…" and "(none)". Other items carry a column index or a unit's enum
// value, so no unit may have the value -1.
constexpr int NoChoice = -1;
const QString ChooseText = QStringLiteral("choose…");

// The layout of a file from its first lines; none when the box is empty.
std::optional<LoggerLayout> layoutOf(const QString& path) {
    // An empty box is a valid answer, not an error; detectAndRead decides that the flow file is
    // required and the pressure file isn't.
    if (path.isEmpty())
        return std::nullopt;
    return loggerFileLayout(path);
}

// Fills a box with the file's columns except the time column and selects the chosen one. If that
// isn't listed, the first entry is taken: "(none)" where offered, else the first column.
void fillColumns(QComboBox* combo, const LoggerLayout& layout, std::optional<std::size_t> chosen,
                 bool withNone) {
    // Clearing and adding items changes the current index; with the signals held back, no reading
    // starts on a half filled box.
    const QSignalBlocker quiet(combo);
    combo->clear();
    if (withNone)
        combo->addItem(QStringLiteral("(none)"), NoChoice);
    // The item data is the column's index in the file, which differs from its place in the box:
    // with the time in column 0, the first entry carries 1.
    for (std::size_t i = 0; i < layout.columns.size(); ++i)
        if (i != layout.timeColumn)
            combo->addItem(toQString(layout.columns[i].header), static_cast<int>(i));
    combo->setCurrentIndex(
        std::max(0, combo->findData(chosen ? static_cast<int>(*chosen) : NoChoice)));
}

// Selects a unit by its enum value. No unit, or one the box doesn't list, ends at entry 0, which
// is "choose…" in both unit boxes.
template <class Unit> void chooseUnit(QComboBox* combo, std::optional<Unit> unit) {
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(std::max(0, combo->findData(unit ? static_cast<int>(*unit) : NoChoice)));
}

std::optional<std::size_t> columnOf(const QComboBox* combo) {
    const int column = combo->currentData().toInt();
    // An empty box has no current data, and toInt makes that 0, which would pass for column 0;
    // hence the check on the count.
    if (combo->count() == 0 || column == NoChoice)
        return std::nullopt;
    return static_cast<std::size_t>(column);
}
QLabel* captionFor(QWidget* box, const QString& caption, const QString& hint) {
    auto* label = new QLabel(caption);
    describe(label, box, hint);
    return label;
}

} // namespace

// Makes the file boxes and their buttons and lays them out. Adding them to the group's grid gives
// them the group as parent.
QGroupBox* LoggerImportDialog::buildFilesGroup() {
    flowFileEdit_ = new QLineEdit;
    flowFileEdit_->setObjectName(QStringLiteral("flowFileEdit"));
    pressureFileEdit_ = new QLineEdit;
    pressureFileEdit_->setObjectName(QStringLiteral("pressureFileEdit"));
    browseFlowButton_ = makeDialogButton(this, QStringLiteral("browseFlowButton"),
                                         QStringLiteral("&Browse…"), QStringLiteral("Flow file"));
    browseFlowButton_->setAccessibleName(QStringLiteral("Browse for the flow file"));
    browsePressureButton_ =
        makeDialogButton(this, QStringLiteral("browsePressureButton"), QStringLiteral("B&rowse…"),
                         QStringLiteral("Pressure file"));
    browsePressureButton_->setAccessibleName(QStringLiteral("Browse for the pressure file"));
    readButton_ = makeDialogButton(this, QStringLiteral("readButton"), QStringLiteral("R&ead"),
                                   QStringLiteral("Read the files with the options shown"));

    auto* files = new QGroupBox(QStringLiteral("Files"));
    auto* filesGrid = new QGridLayout(files);
    filesGrid->addWidget(captionFor(flowFileEdit_, QStringLiteral("&Flow file:"),
                                    QStringLiteral("The logger export with the flow")),
                         0, 0);
    filesGrid->addWidget(flowFileEdit_, 0, 1);
    filesGrid->addWidget(browseFlowButton_, 0, 2);
    filesGrid->addWidget(captionFor(pressureFileEdit_, QStringLiteral("&Pressure file:"),
                                    QStringLiteral("Optional: a separate pressure logger's "
                                                   "export, joined on the timestamps")),
                         1, 0);
    filesGrid->addWidget(pressureFileEdit_, 1, 1);
    filesGrid->addWidget(browsePressureButton_, 1, 2);
    // Spans both file rows, as one press reads both files.
    filesGrid->addWidget(readButton_, 0, 3, 2, 1);
    return files;
}

// Makes the boxes for the columns and units. The column boxes stay empty until detectAndRead has
// seen a file, and optionsChanged takes an empty flow box to mean that there is nothing to read
// yet.
QGroupBox* LoggerImportDialog::buildColumnsGroup() {
    flowColumnCombo_ = new QComboBox;
    flowColumnCombo_->setObjectName(QStringLiteral("flowColumnCombo"));
    pressureColumnCombo_ = new QComboBox;
    pressureColumnCombo_->setObjectName(QStringLiteral("pressureColumnCombo"));
    flowUnitCombo_ = new QComboBox;
    flowUnitCombo_->setObjectName(QStringLiteral("flowUnitCombo"));
    // Must be the first entry: chooseUnit falls back to index 0 when a header names no unit.
    flowUnitCombo_->addItem(ChooseText, NoChoice);
    // Each unit is stored as its enum value, which readOptions casts back, so the order shown here
    // can change freely.
    for (FlowUnit unit : {FlowUnit::LitresPerSecond, FlowUnit::CubicMetresPerHour,
                          FlowUnit::MegalitresPerDay, FlowUnit::CubicMetresTotal})
        flowUnitCombo_->addItem(toQString(std::string(unitText(unit))), static_cast<int>(unit));
    pressureUnitCombo_ = new QComboBox;
    pressureUnitCombo_->setObjectName(QStringLiteral("pressureUnitCombo"));
    pressureUnitCombo_->addItem(ChooseText, NoChoice);
    for (PressureUnit unit : {PressureUnit::Metres, PressureUnit::Bar})
        pressureUnitCombo_->addItem(toQString(std::string(unitText(unit))), static_cast<int>(unit));
    intervalBox_ = new QLineEdit;
    intervalBox_->setObjectName(QStringLiteral("intervalBox"));
    makeResultBox(intervalBox_);
    timeZoneEdit_ = new QLineEdit;
    timeZoneEdit_->setObjectName(QStringLiteral("timeZoneEdit"));
    timeZoneEdit_->setPlaceholderText(QStringLiteral("clock times as written"));

    auto* columns = new QGroupBox(QStringLiteral("Columns and units"));
    columnsForm_ = std::make_unique<FlowForm>(
        *new QGridLayout(columns),
        std::vector<FlowForm::Item>{
            {captionFor(flowColumnCombo_, QStringLiteral("F&low column:"),
                        QStringLiteral("The column with the flow or a totaliser")),
             flowColumnCombo_},
            {captionFor(flowUnitCombo_, QStringLiteral("Flow &unit:"),
                        QStringLiteral("l/s, m3/h, Ml/d, or m3 for a totaliser")),
             flowUnitCombo_},
            {captionFor(pressureColumnCombo_, QStringLiteral("Pressure colu&mn:"),
                        QStringLiteral("The column with the pressure, or none")),
             pressureColumnCombo_},
            {captionFor(pressureUnitCombo_, QStringLiteral("Pressure u&nit:"),
                        QStringLiteral("m or bar")),
             pressureUnitCombo_},
            {captionFor(intervalBox_, QStringLiteral("Interval:"),
                        QStringLiteral("The most common step between readings")),
             intervalBox_},
            {captionFor(timeZoneEdit_, QStringLiteral("&Time zone:"),
                        QStringLiteral("For example Europe/London; empty: the "
                                       "clock times as written")),
             timeZoneEdit_}},
        2);
    return columns;
}

// Makes the settings for finding the nights, with starting values that work as they are: a window
// from midnight to six, no pressure offset and the data check on.
QGroupBox* LoggerImportDialog::buildNightsGroup() {
    windowEdit_ = new QLineEdit(QStringLiteral("00:00-06:00"));
    windowEdit_->setObjectName(QStringLiteral("nightWindowEdit"));
    pressureOffsetEdit_ = new QLineEdit(QStringLiteral("0"));
    pressureOffsetEdit_->setObjectName(QStringLiteral("pressureOffsetEdit"));
    prefixEdit_ = new QLineEdit;
    prefixEdit_->setObjectName(QStringLiteral("prefixEdit"));
    monthFirstCheck_ = new QCheckBox(QStringLiteral("Mont&h first (mm/dd)"));
    monthFirstCheck_->setObjectName(QStringLiteral("monthFirstCheck"));
    stampAtEndCheck_ = new QCheckBox(QStringLiteral("Stamps mark the end of the inter&val"));
    stampAtEndCheck_->setObjectName(QStringLiteral("stampAtEndCheck"));
    weeklyCheck_ = new QCheckBox(QStringLiteral("&Weekly figure (20th percentile of 7 nights)"));
    weeklyCheck_->setObjectName(QStringLiteral("weeklyCheck"));
    checkDataCheck_ =
        new QCheckBox(QStringLiteral("Chec&k the data (stuck loggers, negative flow, spikes)"));
    checkDataCheck_->setObjectName(QStringLiteral("checkDataCheck"));
    checkDataCheck_->setChecked(true);
    checkDataCheck_->setAccessibleDescription(
        QStringLiteral("Nights that fail come unticked, their status saying why"));
    checkDataCheck_->setToolTip(checkDataCheck_->accessibleDescription());
    // The marks for the shortcut keys would be read out, so "Mont&h first (mm/dd)" gets the name
    // "Month first (mm/dd)". text() returns a copy, so the caption keeps its shortcut.
    for (QCheckBox* box : {monthFirstCheck_, stampAtEndCheck_, weeklyCheck_, checkDataCheck_})
        box->setAccessibleName(box->text().remove(QLatin1Char('&')));

    auto* night = new QGroupBox(QStringLiteral("Nights"));
    nightsForm_ = std::make_unique<FlowForm>(
        *new QGridLayout(night),
        std::vector<FlowForm::Item>{
            {captionFor(windowEdit_, QStringLiteral("Ni&ght window:"),
                        QStringLiteral("HH:MM-HH:MM, e.g. 02:00-05:00 or "
                                       "22:00-06:00 across midnight")),
             windowEdit_},
            {captionFor(pressureOffsetEdit_, QStringLiteral("Pressure &offset (m):"),
                        QStringLiteral("Added to every pressure: from the logger's "
                                       "point to the zone's AZNP point")),
             pressureOffsetEdit_},
            {captionFor(prefixEdit_, QStringLiteral("Reference prefi&x:"),
                        QStringLiteral("Put before each new row's yyyy-mm-dd")),
             prefixEdit_},
            {monthFirstCheck_},
            {stampAtEndCheck_},
            {weeklyCheck_},
            {checkDataCheck_, nullptr, true}},
        3);
    return night;
}

// Looks the column up in the layout of the last reading, so it does nothing before there is data.
// A header without a unit sets the box back to "choose…", so that the former column's unit isn't
// carried over.
void LoggerImportDialog::chooseFlowColumnUnit() {
    if (data_ && !data_->layout.columns.empty())
        if (const auto column = columnOf(flowColumnCombo_))
            if (*column < data_->layout.columns.size())
                chooseUnit(flowUnitCombo_, data_->layout.columns[*column].flowUnit);
}

// Detects both layouts, empties the old results, fills the column and unit boxes and then reads.
// It throws an Error when no flow file is named.
void LoggerImportDialog::detectAndRead() {
    const auto flow = layoutOf(flowFileEdit_->text());
    if (!flow)
        throw Error("Name the flow logger file first");
    // Both layouts are fetched before anything is cleared, so an exception up to here leaves the
    // former nights and options as they were.
    const auto pressure = layoutOf(pressureFileEdit_->text());
    data_.reset();
    nights_.clear();
    // With nights_ empty this clears the table and puts an empty chart in place of the old
    // night's.
    fillTable();
    // No "(none)" entry here, because a flow column is required.
    fillColumns(flowColumnCombo_, *flow, flow->defaultFlow, false);
    const auto flowColumn = columnOf(flowColumnCombo_);
    chooseUnit(flowUnitCombo_, flowColumn ? flow->columns[*flowColumn].flowUnit : std::nullopt);
    // Without a separate pressure file the pressure is looked for among the flow file's own
    // columns.
    const LoggerLayout& pressureLayout = pressure ? *pressure : *flow;
    fillColumns(pressureColumnCombo_, pressureLayout, pressureLayout.defaultPressure, true);
    const auto pressureColumn = columnOf(pressureColumnCombo_);
    // With no pressure column there is no unit to ask for, so metres is set. A column whose header
    // names no unit shows "choose…" instead.
    chooseUnit(pressureUnitCombo_, pressureColumn
                                       ? pressureLayout.columns[*pressureColumn].pressureUnit
                                       : std::optional<PressureUnit>(PressureUnit::Metres));
    // Comes last, because the options are taken from the boxes filled above.
    readFiles();
}

// True when the flow, every further series and, if a pressure column is selected, the pressure
// have a unit. With "(none)" as pressure column its unit box doesn't matter.
bool LoggerImportDialog::unitsChosen() const {
    return flowUnitCombo_->currentData().toInt() != NoChoice &&
           seriesList_->fileWithoutUnit().isEmpty() &&
           (!columnOf(pressureColumnCombo_) ||
            pressureUnitCombo_->currentData().toInt() != NoChoice);
}

// Names one item at a time, in the order flow column, further series, pressure column. It is meant
// for when unitsChosen is false: with all units chosen it would still name the pressure column.
QString LoggerImportDialog::unitPrompt() const {
    const QComboBox* unknown =
        flowUnitCombo_->currentData().toInt() == NoChoice ? flowColumnCombo_ : pressureColumnCombo_;
    const QString series = seriesList_->fileWithoutUnit();
    // If the flow unit is set and a series file lacks one, that file is named even when the
    // pressure unit is open too; the pressure column's turn comes once no series is left.
    return QStringLiteral("Choose the unit of \"%1\"")
        .arg(series.isEmpty() || unknown == flowColumnCombo_ ? unknown->currentText() : series);
}

// Gathers the boxes' present values into one set of options. It throws an Error if the pressure
// offset isn't a number.
LoggerReadOptions LoggerImportDialog::readOptions() const {
    LoggerReadOptions options;
    options.flowColumn = columnOf(flowColumnCombo_);
    options.pressureColumn = columnOf(pressureColumnCombo_);
    // Says outright that "(none)" was selected, beside the column being left empty.
    options.withoutPressure = !options.pressureColumn;
    // An open choice isn't cast, as -1 is no unit; the option then keeps the value it was made
    // with.
    if (const int unit = flowUnitCombo_->currentData().toInt(); unit != NoChoice)
        options.flowUnit = static_cast<FlowUnit>(unit);
    if (const int unit = pressureUnitCombo_->currentData().toInt(); unit != NoChoice)
        options.pressureUnit = static_cast<PressureUnit>(unit);
    // Replaces the conversion's own error with one that names the box and quotes the text as
    // typed, spaces included.
    try {
        options.pressureOffset = textToReal(toStdString(pressureOffsetEdit_->text().trimmed()));
    } catch (const Error&) {
        throw Error("The pressure offset must be a number of metres, not '" +
                    toStdString(pressureOffsetEdit_->text()) + "'");
    }
    options.monthFirst = monthFirstCheck_->isChecked();
    options.stampAtEnd = stampAtEndCheck_->isChecked();
    options.timeZone = toStdString(timeZoneEdit_->text().trimmed());
    return options;
}

void LoggerImportDialog::optionsChanged() {
    // The flow box is empty until a file's columns have been detected, so changing an option
    // before that starts no reading.
    if (flowColumnCombo_->count() > 0)
        readFiles();
}

} // namespace nivlaro
