#include "gui/logger/LoggerImportDialog.h"

#include "analysis/AlarmDetector.h"
#include "analysis/LoggerImport.h"
#include "analysis/NightTable.h"
#include "files/MeteredFlow.h"
#include "gui/common/DataCopy.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/FlowForm.h"
#include "gui/common/Printing.h"
#include "gui/logger/FlowSeriesList.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <utility>

namespace nivlaro {

namespace {

constexpr int NoChoice = -1;
const QString ChooseText = QStringLiteral("choose…");

std::string localName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The layout of a file from its first lines; none when the box is empty.
std::optional<LoggerLayout> layoutOf(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return loggerFileLayout(path);
}

void fillColumns(QComboBox* combo, const LoggerLayout& layout, std::optional<std::size_t> chosen,
                 bool withNone) {
    const QSignalBlocker quiet(combo);
    combo->clear();
    if (withNone)
        combo->addItem(QStringLiteral("(none)"), NoChoice);
    for (std::size_t i = 0; i < layout.columns.size(); ++i)
        if (i != layout.timeColumn)
            combo->addItem(toQString(layout.columns[i].header), static_cast<int>(i));
    combo->setCurrentIndex(
        std::max(0, combo->findData(chosen ? static_cast<int>(*chosen) : NoChoice)));
}

template <class Unit> void chooseUnit(QComboBox* combo, std::optional<Unit> unit) {
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(std::max(0, combo->findData(unit ? static_cast<int>(*unit) : NoChoice)));
}

std::optional<std::size_t> columnOf(const QComboBox* combo) {
    const int column = combo->currentData().toInt();
    if (combo->count() == 0 || column == NoChoice)
        return std::nullopt;
    return static_cast<std::size_t>(column);
}

// The lowest net flow shown, for an axis that a negative net flow must fit.
double lowest(const NightChartData& figures) {
    double low = 0.0;
    for (const NightChartPoint& point : figures.points)
        if (!std::isnan(point.flow))
            low = std::min(low, point.flow * 1.1);
    return low;
}

QLabel* captionFor(QWidget* box, const QString& caption, const QString& hint) {
    auto* label = new QLabel(caption);
    describe(label, box, hint);
    return label;
}

} // namespace

LoggerImportDialog::LoggerImportDialog(Project& project, Prompts& prompts, QWidget* parent)
    : QDialog(parent), project_(project), prompts_(prompts) {
    setObjectName(QStringLiteral("loggerImportDialog"));
    setWindowTitle(QStringLiteral("Import logger data"));
    buildUi();
}

LoggerImportDialog::~LoggerImportDialog() {
    if (worker_) {
        reading_->stop = true;
        worker_->wait();
    }
}

void LoggerImportDialog::buildUi() {
    flowFileEdit_ = new QLineEdit;
    flowFileEdit_->setObjectName(QStringLiteral("flowFileEdit"));
    pressureFileEdit_ = new QLineEdit;
    pressureFileEdit_->setObjectName(QStringLiteral("pressureFileEdit"));
    auto* browseFlow = makeDialogButton(this, QStringLiteral("browseFlowButton"),
                                        QStringLiteral("&Browse…"), QStringLiteral("Flow file"));
    browseFlow->setAccessibleName(QStringLiteral("Browse for the flow file"));
    auto* browsePressure =
        makeDialogButton(this, QStringLiteral("browsePressureButton"), QStringLiteral("B&rowse…"),
                         QStringLiteral("Pressure file"));
    browsePressure->setAccessibleName(QStringLiteral("Browse for the pressure file"));
    readButton_ = makeDialogButton(this, QStringLiteral("readButton"), QStringLiteral("R&ead"),
                                   QStringLiteral("Read the files with the options shown"));

    auto* files = new QGroupBox(QStringLiteral("Files"));
    auto* filesGrid = new QGridLayout(files);
    filesGrid->addWidget(captionFor(flowFileEdit_, QStringLiteral("&Flow file:"),
                                    QStringLiteral("The logger export with the flow")),
                         0, 0);
    filesGrid->addWidget(flowFileEdit_, 0, 1);
    filesGrid->addWidget(browseFlow, 0, 2);
    filesGrid->addWidget(captionFor(pressureFileEdit_, QStringLiteral("&Pressure file:"),
                                    QStringLiteral("Optional: a separate pressure logger's "
                                                   "export, joined on the timestamps")),
                         1, 0);
    filesGrid->addWidget(pressureFileEdit_, 1, 1);
    filesGrid->addWidget(browsePressure, 1, 2);
    filesGrid->addWidget(readButton_, 0, 3, 2, 1);

    flowColumnCombo_ = new QComboBox;
    flowColumnCombo_->setObjectName(QStringLiteral("flowColumnCombo"));
    pressureColumnCombo_ = new QComboBox;
    pressureColumnCombo_->setObjectName(QStringLiteral("pressureColumnCombo"));
    flowUnitCombo_ = new QComboBox;
    flowUnitCombo_->setObjectName(QStringLiteral("flowUnitCombo"));
    flowUnitCombo_->addItem(ChooseText, NoChoice);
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
    for (QCheckBox* box : {monthFirstCheck_, stampAtEndCheck_, weeklyCheck_, checkDataCheck_})
        box->setAccessibleName(box->text().remove(QLatin1Char('&')));
    seriesList_ = new FlowSeriesList;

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

    progressBar_ = new QProgressBar;
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setAccessibleName(QStringLiteral("Reading progress"));
    progressBar_->setRange(0, 1000);
    progressBar_->setValue(0);
    stopButton_ = makeDialogButton(this, QStringLiteral("stopButton"), QStringLiteral("&Stop"),
                                   QStringLiteral("Stop reading"));
    stopButton_->setEnabled(false);
    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusLabel_->setWordWrap(true);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(progressBar_, 1);
    progressRow->addWidget(stopButton_);
    progressRow->addWidget(statusLabel_, 2);

    nightsTable_ = new QTableWidget(0, NightTableColumns + 1);
    nightsTable_->setObjectName(QStringLiteral("nightsTable"));
    nightsTable_->setAccessibleName(QStringLiteral("Nights"));
    nightsTable_->setAccessibleDescription(
        QStringLiteral("One row per night; tick the nights to import"));
    QStringList headings;
    for (const std::string& heading : nightTableHeadings())
        headings << toQString(heading);
    headings << QStringLiteral("Alarm");
    nightsTable_->setHorizontalHeaderLabels(headings);
    nightsTable_->resizeColumnsToContents(); // the headings whole before any night
    nightsTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    nightsTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    nightsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nightsTable_->setTabKeyNavigation(false); // Tab to the next control, the arrows within
    nightsTable_->verticalHeader()->hide();
    nightsTable_->horizontalHeader()->setStretchLastSection(true);

    chartView_ = new QChartView;
    chartView_->setObjectName(QStringLiteral("nightChart"));
    chartView_->setAccessibleName(QStringLiteral("Chart of the selected night"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(360, 260);
    chartView_->setFocusPolicy(Qt::StrongFocus);

    splitter_ = new QSplitter;
    QSplitter* splitter = splitter_;
    splitter->addWidget(nightsTable_);
    splitter->addWidget(chartView_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    exportPdfButton_ =
        makeDialogButton(this, QStringLiteral("exportPdfButton"), QStringLiteral("Export P&DF…"),
                         QStringLiteral("The nights table as a PDF"));
    copyDataButton_ =
        makeDialogButton(this, QStringLiteral("copyDataButton"), QStringLiteral("&Copy data"),
                         QStringLiteral("The nights table for a spreadsheet"));
    okButton_ = makeDialogButton(this, QStringLiteral("okButton"), QStringLiteral("OK"),
                                 QStringLiteral("Append the ticked nights as new rows"));
    cancelButton_ = makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("Cancel"),
                                     QStringLiteral("Close without changing the project"));
    auto* buttons = buttonStrip(okButton_, cancelButton_);
    buttons->insertWidget(0, exportPdfButton_);
    buttons->insertWidget(1, copyDataButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(files);
    layout->addWidget(seriesList_);
    layout->addWidget(columns);
    layout->addWidget(night);
    layout->addLayout(progressRow);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(1220, 800); // on a small screen the window is fitted to it

    setTabChain({flowFileEdit_,
                 browseFlow,
                 pressureFileEdit_,
                 browsePressure,
                 readButton_,
                 seriesList_->table(),
                 seriesList_->addButton(),
                 seriesList_->removeButton(),
                 flowColumnCombo_,
                 flowUnitCombo_,
                 pressureColumnCombo_,
                 pressureUnitCombo_,
                 timeZoneEdit_,
                 windowEdit_,
                 pressureOffsetEdit_,
                 prefixEdit_,
                 monthFirstCheck_,
                 stampAtEndCheck_,
                 weeklyCheck_,
                 checkDataCheck_,
                 stopButton_,
                 nightsTable_,
                 chartView_,
                 exportPdfButton_,
                 copyDataButton_,
                 okButton_,
                 cancelButton_});

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(50);
    connect(progressTimer_, &QTimer::timeout, this, &LoggerImportDialog::updateProgress);

    const auto run = [this](void (LoggerImportDialog::*handler)()) {
        return
            [this, handler] { guarded(prompts_, this, [this, handler] { (this->*handler)(); }); };
    };
    connect(browseFlow, &QPushButton::clicked, this, run(&LoggerImportDialog::browseFlow));
    for (QLineEdit* file : {flowFileEdit_, pressureFileEdit_})
        connect(file, &QLineEdit::textEdited, this, &LoggerImportDialog::askForRead);
    connect(browsePressure, &QPushButton::clicked, this, run(&LoggerImportDialog::browsePressure));
    connect(readButton_, &QPushButton::clicked, this, run(&LoggerImportDialog::detectAndRead));
    connect(stopButton_, &QPushButton::clicked, this, &LoggerImportDialog::stopReading);
    for (QComboBox* combo :
         {flowColumnCombo_, pressureColumnCombo_, flowUnitCombo_, pressureUnitCombo_})
        connect(combo, &QComboBox::activated, this, run(&LoggerImportDialog::optionsChanged));
    // A new column brings its header's unit.
    connect(flowColumnCombo_, &QComboBox::activated, this, [this] {
        if (data_ && !data_->layout.columns.empty())
            if (const auto column = columnOf(flowColumnCombo_))
                if (*column < data_->layout.columns.size())
                    chooseUnit(flowUnitCombo_, data_->layout.columns[*column].flowUnit);
    });
    for (QCheckBox* box : {monthFirstCheck_, stampAtEndCheck_})
        connect(box, &QCheckBox::toggled, this, run(&LoggerImportDialog::optionsChanged));
    connect(weeklyCheck_, &QCheckBox::toggled, this, run(&LoggerImportDialog::findNights));
    connect(checkDataCheck_, &QCheckBox::toggled, this, run(&LoggerImportDialog::findNights));
    connect(seriesList_, &FlowSeriesList::addRequested, this,
            run(&LoggerImportDialog::browseSeries));
    connect(seriesList_, &FlowSeriesList::changed, this, run(&LoggerImportDialog::optionsChanged));
    for (QLineEdit* edit : {timeZoneEdit_, pressureOffsetEdit_})
        connect(edit, &QLineEdit::editingFinished, this, [edit, run] {
            if (edit->isModified()) {
                edit->setModified(false);
                run (&LoggerImportDialog::optionsChanged)();
            }
        });
    connect(windowEdit_, &QLineEdit::editingFinished, this, [this, run] {
        if (windowEdit_->isModified()) {
            windowEdit_->setModified(false);
            run (&LoggerImportDialog::findNights)();
        }
    });
    connect(nightsTable_, &QTableWidget::currentCellChanged, this,
            run(&LoggerImportDialog::showSelectedNight));
    connect(exportPdfButton_, &QPushButton::clicked, this, &LoggerImportDialog::exportPdf);
    connect(copyDataButton_, &QPushButton::clicked, this, &LoggerImportDialog::copyData);
    connect(okButton_, &QPushButton::clicked, this, &LoggerImportDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &LoggerImportDialog::reject);
    letEnterPressOk(okButton_);
    // On a small or scaled screen every box keeps its height and the page scrolls.
    keepControlsReachable(*this, okButton_);
}

void LoggerImportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        fitForms(); // first, so that the window may be as narrow as the screen
        fitToScreen(*this);
    }
}

void LoggerImportDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (placed_)
        fitForms();
}

void LoggerImportDialog::fitForms() {
    // The room a group has: the window's width, or the screen's where that is less, without
    // the margins and the scroll bar around the groups.
    int room = width();
    if (const QScreen* screen = this->screen())
        room = std::min(room, screen->availableGeometry().width() -
                                  (frameGeometry().width() - geometry().width()));
    const QMargins margins = layout()->contentsMargins();
    room -= margins.left() + margins.right() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (const auto* area = findChild<QScrollArea*>(QStringLiteral("contentsScrollArea"));
        area && area->widget() && area->widget()->layout()) {
        const QMargins inner = area->widget()->layout()->contentsMargins();
        room -= inner.left() + inner.right() + 2 * area->frameWidth();
    }
    columnsForm_->fit(room);
    nightsForm_->fit(room);
    placeSplitter(room, false);
}

void LoggerImportDialog::placeSplitter(int room, bool again) {
    // The chart under the table where the two side by side would squeeze the chart's texts
    // (its legend wants some 70 characters' room).
    int table =
        2 * nightsTable_->frameWidth() + nightsTable_->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < nightsTable_->columnCount(); ++column)
        table += std::max(
            nightsTable_->horizontalHeader()->sectionSizeHint(column),
            static_cast<const QAbstractItemView*>(nightsTable_)->sizeHintForColumn(column));
    const int chart =
        std::max(chartView_->minimumWidth(), chartView_->fontMetrics().averageCharWidth() * 70);
    const Qt::Orientation orientation =
        room < table + splitter_->handleWidth() + chart ? Qt::Vertical : Qt::Horizontal;
    if (orientation == splitter_->orientation() && splitterPlaced_ && !again)
        return;
    splitterPlaced_ = true;
    splitter_->setOrientation(orientation);
    // Side by side, the table as wide as its columns and the chart the rest.
    if (orientation == Qt::Horizontal)
        splitter_->setSizes({table, std::max(chart, splitter_->width() - table)});
    else
        splitter_->setSizes({1, 1});
}

QString LoggerImportDialog::askForLoggerFile(const QString& title) {
    // The desktop's own file dialog: a logger export is no project, so not the open seam.
    return QFileDialog::getOpenFileName(
        this, title, QFileInfo(flowFileEdit_->text()).absolutePath(),
        QStringLiteral("Logger exports (*.csv *.txt *.tsv *.dat);;All files (*)"));
}

void LoggerImportDialog::browseFlow() {
    if (const QString name = askForLoggerFile(QStringLiteral("Flow logger file")); !name.isEmpty())
        openFiles(name, pressureFileEdit_->text());
}

void LoggerImportDialog::browsePressure() {
    if (const QString name = askForLoggerFile(QStringLiteral("Pressure logger file"));
        !name.isEmpty())
        openFiles(flowFileEdit_->text(), name);
}

void LoggerImportDialog::browseSeries() {
    if (const QString name = askForLoggerFile(QStringLiteral("Inlet or outlet logger file"));
        !name.isEmpty())
        seriesList_->addSeries(name);
}

void LoggerImportDialog::openFiles(const QString& flowFile, const QString& pressureFile) {
    flowFileEdit_->setText(flowFile);
    pressureFileEdit_->setText(pressureFile);
    detectAndRead();
}

void LoggerImportDialog::detectAndRead() {
    const auto flow = layoutOf(flowFileEdit_->text());
    if (!flow)
        throw Error("Name the flow logger file first");
    const auto pressure = layoutOf(pressureFileEdit_->text());
    data_.reset();
    nights_.clear();
    fillTable();
    fillColumns(flowColumnCombo_, *flow, flow->defaultFlow, false);
    const auto flowColumn = columnOf(flowColumnCombo_);
    chooseUnit(flowUnitCombo_, flowColumn ? flow->columns[*flowColumn].flowUnit : std::nullopt);
    const LoggerLayout& pressureLayout = pressure ? *pressure : *flow;
    fillColumns(pressureColumnCombo_, pressureLayout, pressureLayout.defaultPressure, true);
    const auto pressureColumn = columnOf(pressureColumnCombo_);
    chooseUnit(pressureUnitCombo_, pressureColumn
                                       ? pressureLayout.columns[*pressureColumn].pressureUnit
                                       : std::optional<PressureUnit>(PressureUnit::Metres));
    readFiles();
}

bool LoggerImportDialog::unitsChosen() const {
    return flowUnitCombo_->currentData().toInt() != NoChoice &&
           seriesList_->fileWithoutUnit().isEmpty() &&
           (!columnOf(pressureColumnCombo_) ||
            pressureUnitCombo_->currentData().toInt() != NoChoice);
}

LoggerReadOptions LoggerImportDialog::readOptions() const {
    LoggerReadOptions options;
    options.flowColumn = columnOf(flowColumnCombo_);
    options.pressureColumn = columnOf(pressureColumnCombo_);
    options.withoutPressure = !options.pressureColumn;
    if (const int unit = flowUnitCombo_->currentData().toInt(); unit != NoChoice)
        options.flowUnit = static_cast<FlowUnit>(unit);
    if (const int unit = pressureUnitCombo_->currentData().toInt(); unit != NoChoice)
        options.pressureUnit = static_cast<PressureUnit>(unit);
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
    if (flowColumnCombo_->count() > 0)
        readFiles();
}

void LoggerImportDialog::readFiles() {
    if (worker_) {
        readAgain_ = true;
        reading_->stop = true;
        return;
    }
    data_.reset();
    nights_.clear();
    fillTable();
    if (!unitsChosen()) {
        const QComboBox* unknown = flowUnitCombo_->currentData().toInt() == NoChoice
                                       ? flowColumnCombo_
                                       : pressureColumnCombo_;
        const QString series = seriesList_->fileWithoutUnit();
        statusLabel_->setText(QStringLiteral("Choose the unit of \"%1\"")
                                  .arg(series.isEmpty() || unknown == flowColumnCombo_
                                           ? unknown->currentText()
                                           : series));
        return;
    }
    LoggerReadOptions options = readOptions();
    reading_ = std::make_shared<Reading>();
    options.progress = [reading = reading_](std::size_t done, std::size_t total) {
        reading->done = done;
        reading->total = total;
        if (reading->stop)
            throw LoggerFileError("Reading stopped");
    };
    const std::string flowFile = localName(flowFileEdit_->text());
    const std::string pressureFile = localName(pressureFileEdit_->text());
    LoggerReadOptions moreOptions = options;
    moreOptions.flowUnit.reset(); // each further series has its own
    worker_ = QThread::create([reading = reading_, options, moreOptions, flowFile, pressureFile,
                               more = seriesList_->requests()] {
        try {
            reading->data = readMeteredZone(pressureFile.empty()
                                                ? readLoggerFile(flowFile, options)
                                                : readLoggerFiles(flowFile, pressureFile, options),
                                            more, moreOptions);
        } catch (...) {
            reading->error = std::current_exception();
        }
    });
    connect(worker_, &QThread::finished, this,
            [this] { guarded(prompts_, this, [this] { readingFinished(); }); });
    setBusy(true);
    statusLabel_->setText(QStringLiteral("Reading…"));
    worker_->start();
}

void LoggerImportDialog::setBusy(bool busy) {
    stopButton_->setEnabled(busy);
    if (busy) {
        progressBar_->setValue(0);
        progressTimer_->start();
    } else {
        progressTimer_->stop();
    }
}

void LoggerImportDialog::updateProgress() {
    if (!reading_)
        return;
    const std::size_t total = reading_->total;
    if (total > 0)
        progressBar_->setValue(static_cast<int>(1000.0 * static_cast<double>(reading_->done) /
                                                static_cast<double>(total)));
}

void LoggerImportDialog::stopReading() {
    if (worker_)
        reading_->stop = true;
}

void LoggerImportDialog::readingFinished() {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    setBusy(false);
    const std::shared_ptr<Reading> reading = std::move(reading_);
    if (readAgain_) {
        readAgain_ = false;
        readFiles();
        return;
    }
    if (reading->stop) {
        progressBar_->setValue(0);
        statusLabel_->setText(QStringLiteral("Reading stopped"));
        return;
    }
    if (reading->error) {
        statusLabel_->clear();
        std::rethrow_exception(reading->error);
    }
    progressBar_->setValue(progressBar_->maximum());
    data_ = std::move(reading->data);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): a finished read has data
    const LoggerData& data = *data_;
    intervalBox_->setText(QStringLiteral("%1 min").arg(data.intervalMinutes));
    statusLabel_->setText(QStringLiteral("%1 readings").arg(data.readings.size()));
    findNights();
}

void LoggerImportDialog::findNights() {
    if (!data_)
        return;
    window_ = parseNightWindow(toStdString(windowEdit_->text().trimmed()));
    nights_ = findNightMinimums(*data_, window_, checkDataCheck_->isChecked());
    if (weeklyCheck_->isChecked())
        nights_ = weeklyFigures(nights_);
    fillTable();
}

void LoggerImportDialog::askForRead() {
    if (!data_ && nights_.empty())
        return;
    data_.reset();
    nights_.clear();
    fillTable();
    const QSignalBlocker quiet(nightsTable_);
    nightsTable_->setRowCount(1);
    auto* prompt = new QTableWidgetItem(QStringLiteral("Press Read to apply the new options"));
    prompt->setFlags(Qt::ItemIsEnabled);
    nightsTable_->setItem(0, 0, prompt);
    nightsTable_->setSpan(0, 0, 1, nightsTable_->columnCount());
    showSelectedNight();
}

void LoggerImportDialog::fillTable() {
    const QSignalBlocker quiet(nightsTable_);
    nightsTable_->clearSpans();
    nightsTable_->setRowCount(static_cast<int>(nights_.size()));
    const std::vector<RowAlarm> alarms = nightAlarms(project_, sourceRow_, nights_, currentYear());
    const std::vector<NightAlarmMark> marks = nightAlarmMarks(alarms);
    for (std::size_t row = 0; row < nights_.size(); ++row) {
        const NightCells cells = nightTableCells(nights_[row]);
        const QString alarm = toQString(marks[row].text);
        // Dark text on a pale red for a burst, a pale amber for a rise, whatever the style.
        const AlarmState state = alarms[row].state;
        const bool shaded = state == AlarmState::Burst || state == AlarmState::Rise;
        const QColor shade =
            state == AlarmState::Burst ? QColor(255, 214, 214) : QColor(255, 236, 196);
        for (int column = 0; column <= NightTableColumns; ++column) {
            auto* item = new QTableWidgetItem(
                column == NightTableColumns ? toQString(marks[row].word)
                                            : toQString(cells[static_cast<std::size_t>(column)]));
            if (shaded) {
                item->setBackground(shade);
                item->setForeground(QColor(Qt::black));
            }
            if (!alarm.isEmpty()) {
                item->setToolTip(alarm);
                item->setData(Qt::AccessibleDescriptionRole, alarm);
            }
            if (column == 0) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(nights_[row].trusted() ? Qt::Checked : Qt::Unchecked);
            }
            if (column == 1 || column == 3 || column == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            nightsTable_->setItem(static_cast<int>(row), column, item);
        }
    }
    nightsTable_->resizeColumnsToContents();
    if (placed_)
        placeSplitter(splitter_->width(), true);
    if (!nights_.empty())
        nightsTable_->setCurrentCell(0, 0);
    showSelectedNight();
}

std::vector<NightResult> LoggerImportDialog::tickedNights() const {
    std::vector<NightResult> ticked;
    for (std::size_t row = 0; row < nights_.size(); ++row)
        if (nightsTable_->item(static_cast<int>(row), 0)->checkState() == Qt::Checked)
            ticked.push_back(nights_[row]);
    return ticked;
}

namespace {

// The readings in runs without a gap: a missing value, or a step of over 1.5 times the
// shortest between readings, ends a run, so the chart breaks its line there.
QList<QList<QPointF>> unbrokenRuns(const std::vector<NightChartPoint>& points,
                                   double NightChartPoint::*value) {
    double step = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (const double d = points[i].hour - points[i - 1].hour; d > 0 && (step == 0 || d < step))
            step = d;
    QList<QList<QPointF>> runs;
    QList<QPointF> run;
    for (const NightChartPoint& point : points) {
        const double y = point.*value;
        const bool gap = std::isnan(y) ||
                         (!run.isEmpty() && step > 0 && point.hour - run.last().x() > 1.5 * step);
        if (gap && !run.isEmpty())
            runs << std::exchange(run, {});
        if (!std::isnan(y))
            run << QPointF(point.hour, y);
    }
    if (!run.isEmpty())
        runs << run;
    return runs;
}

// The runs after the first as series of their own, drawn as the first and kept out of the
// legend.
void addLaterRuns(QChart* chart, const QLineSeries* first, const QList<QList<QPointF>>& runs,
                  QValueAxis* hours, QValueAxis* values) {
    for (qsizetype i = 1; i < runs.size(); ++i) {
        auto* piece = new QLineSeries;
        piece->replace(runs[i]);
        piece->setName(first->name());
        chart->addSeries(piece);
        piece->setPen(first->pen());
        piece->attachAxis(hours);
        piece->attachAxis(values);
        for (QLegendMarker* marker : chart->legend()->markers(piece))
            marker->setVisible(false);
    }
}

} // namespace

void LoggerImportDialog::showSelectedNight() {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    const int row = nightsTable_->currentRow();
    QString summary = QStringLiteral("No night selected");
    if (data_ && row >= 0 && static_cast<std::size_t>(row) < nights_.size()) {
        const NightChartData figures =
            nightChartData(*data_, nights_[static_cast<std::size_t>(row)], window_);
        summary = toQString(figures.summary);
        chart->setTitle(toQString(nightTableCells(nights_[static_cast<std::size_t>(row)])[0]));

        auto* hours = new QValueAxis;
        hours->setTitleText(QStringLiteral("Hour"));
        hours->setRange(figures.firstHour, figures.lastHour);
        hours->setLabelFormat(QStringLiteral("%.0f"));
        hours->setTickType(QValueAxis::TicksDynamic);
        hours->setTickAnchor(0);
        hours->setTickInterval(4);
        auto* flows = new QValueAxis;
        flows->setTitleText(QStringLiteral("Flow (m3/hr)"));
        chart->addAxis(hours, Qt::AlignBottom);
        chart->addAxis(flows, Qt::AlignLeft);

        auto* flow = new QLineSeries;
        flow->setName(figures.series.empty() ? QStringLiteral("Flow") : QStringLiteral("Net flow"));
        auto* pressure = new QLineSeries;
        pressure->setName(QStringLiteral("Pressure"));
        const QList<QList<QPointF>> flowRuns = unbrokenRuns(figures.points, &NightChartPoint::flow);
        const QList<QList<QPointF>> pressureRuns =
            unbrokenRuns(figures.points, &NightChartPoint::pressure);
        double top = 0.0;
        for (const QList<QPointF>& run : flowRuns)
            for (const QPointF& point : run)
                top = std::max(top, point.y());
        if (!flowRuns.isEmpty())
            flow->replace(flowRuns.front());
        if (!pressureRuns.isEmpty())
            pressure->replace(pressureRuns.front());
        for (const NightChartSeries& each : figures.series)
            for (const auto& point : each.points)
                if (!std::isnan(point.second))
                    top = std::max(top, point.second);
        top = top > 0 ? top * 1.1 : 1.0;
        const double bottom = lowest(figures);
        flows->setRange(bottom, top);

        const auto band = [&](double from, double to, const QString& name, QColor colour) {
            auto* upper = new QLineSeries;
            upper->append(from, top);
            upper->append(to, top);
            auto* lower = new QLineSeries;
            lower->append(from, bottom);
            lower->append(to, bottom);
            auto* area = new QAreaSeries(upper, lower);
            area->setName(name);
            area->setColor(colour);
            area->setBorderColor(colour);
            chart->addSeries(area);
            area->attachAxis(hours);
            area->attachAxis(flows);
        };
        band(figures.windowStart, figures.windowEnd, QStringLiteral("Night window"),
             QColor(200, 215, 240, 120));
        if (figures.minimumStart)
            band(*figures.minimumStart, *figures.minimumStart + 1, QStringLiteral("Minimum hour"),
                 QColor(240, 190, 120, 170));
        // Each metered series as a thinner line under the net flow.
        for (const NightChartSeries& each : figures.series) {
            auto* line = new QLineSeries;
            line->setName(toQString(each.name));
            for (const auto& [hour, value] : each.points)
                if (!std::isnan(value))
                    line->append(hour, value);
            chart->addSeries(line); // the theme's colour first, then a thinner pen
            QPen pen = line->pen();
            pen.setWidthF(1.0);
            line->setPen(pen);
            line->attachAxis(hours);
            line->attachAxis(flows);
        }
        chart->addSeries(flow);
        flow->attachAxis(hours);
        flow->attachAxis(flows);
        QPen netPen = flow->pen();
        netPen.setWidthF(2.5);
        flow->setPen(netPen);
        addLaterRuns(chart, flow, flowRuns, hours, flows);
        if (figures.hasPressure && pressure->count() > 0) {
            auto* pressures = new QValueAxis;
            pressures->setTitleText(QStringLiteral("Pressure (m)"));
            chart->addAxis(pressures, Qt::AlignRight);
            chart->addSeries(pressure);
            pressure->attachAxis(hours);
            pressure->attachAxis(pressures);
            addLaterRuns(chart, pressure, pressureRuns, hours, pressures);
            double low = pressure->at(0).y(), high = low;
            for (const QList<QPointF>& run : pressureRuns)
                for (const QPointF& point : run) {
                    low = std::min(low, point.y());
                    high = std::max(high, point.y());
                }
            pressures->setRange(std::floor(low - 1), std::ceil(high + 1));
        } else {
            delete pressure;
        }
    }
    QChart* old = chartView_->chart();
    chartView_->setChart(chart);
    delete old;
    chartView_->setAccessibleDescription(summary);
    chartView_->setToolTip(summary);
}

QString LoggerImportDialog::copyText() const {
    return toQString(nightTableText(nights_));
}

void LoggerImportDialog::copyData() {
    guarded(prompts_, this, [this] { copyToClipboard(copyText()); });
}

void LoggerImportDialog::exportPdf() {
    guarded(prompts_, this, [this] {
        if (!data_)
            throw Error("Read a logger file first");
        PrintJob job;
        job.documentName = toQString(nightTableTitle(*data_));
        job.suggestedName = suggestedFileName(QFileInfo(flowFileEdit_->text()).completeBaseName() +
                                                  QStringLiteral(" nights"),
                                              QStringLiteral("Logger nights"));
        QString html = QStringLiteral("<h3>") + job.documentName.toHtmlEscaped() +
                       QStringLiteral("</h3><table border=\"1\" cellspacing=\"0\" "
                                      "cellpadding=\"3\"><tr>");
        for (const std::string& heading : nightTableHeadings())
            html += QStringLiteral("<th>") + toQString(heading).toHtmlEscaped() +
                    QStringLiteral("</th>");
        html += QStringLiteral("</tr>");
        for (const NightResult& night : nights_) {
            html += QStringLiteral("<tr>");
            for (const std::string& cell : nightTableCells(night))
                html += QStringLiteral("<td>") + toQString(cell).toHtmlEscaped() +
                        QStringLiteral("</td>");
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
        auto document = std::make_shared<QTextDocument>();
        document->setDefaultFont(withoutLigatures(font()));
        document->setHtml(html);
        job.writePages = [document](QPrinter& printer, QPainter& painter) {
            printDocumentPages(*document, printer, painter);
        };
        exportJobToPdf(prompts_, this, job);
    });
}

void LoggerImportDialog::accept() {
    guarded(prompts_, this, [this] {
        if (isReading())
            throw Error("The logger file is still being read");
        if (!unitsChosen())
            throw Error("Choose the units of the logger's columns first");
        if (!data_)
            throw Error("Read a logger file first");
        const LoggerImportResult result = appendLoggerNights(
            project_, sourceRow_, tickedNights(), *data_, toStdString(prefixEdit_->text()));
        recordLoggerRows(project_, result);
        QDialog::accept();
    });
}

void LoggerImportDialog::reject() {
    stopReading();
    QDialog::reject();
}

void LoggerImportDialog::closeEvent(QCloseEvent* event) {
    stopReading();
    QDialog::closeEvent(event);
}

} // namespace nivlaro
