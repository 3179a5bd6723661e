/*
 * Runs the water balance window: it keeps one set of inputs, derives the figures from them and
 * shows these as a diagram, a grid, a summary and a check against zone projects. An edit goes from
 * the form through formEdited into inputs_, and recalculate then refreshes the outputs. Zone
 * projects are read on a worker thread that posts its results to the GUI thread, where showZones
 * reconciles them with the figures. Members are changed on the GUI thread; a generation number
 * drops posted results of an earlier reading. User commands run inside guarded, so the steps below
 * them may throw.
 */
#include "gui/balance/WaterBalanceWindow.h"

#include "analysis/WaterBalanceDiagram.h"
#include "analysis/WaterBalanceForm.h"
#include "files/WaterBalanceFile.h"
#include "gui/balance/BalanceDiagram.h"
#include "gui/balance/BalanceForm.h"
#include "gui/common/DataCopy.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ElidedLabel.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/Printing.h"
#include "gui/common/SpreadsheetExport.h"
#include "gui/common/ToolBarRows.h"
#include "model/DateText.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

namespace nivlaro {

namespace {

namespace fs = std::filesystem;

// Serves as window title, as heading of printed pages and exports, and as the fallback when a
// balance without a name needs a file name.
const QString Title = QStringLiteral("Water balance");

fs::path localPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// A new balance: this year from its first day, every figure 0.
WaterBalanceInputs newInputs() {
    WaterBalanceInputs inputs;
    inputs.start = std::to_string(currentYear()) + "-01-01";
    // The period covers the whole year, so 2024 gives 366 days and 2025 gives 365.
    inputs.days = QDate::isLeapYear(currentYear()) ? 366 : 365;
    return inputs;
}

// Both grids share this three-column layout, which fillGrid relies on. The grid starts without
// rows, and its cells cannot be edited since they show derived text.
QTableWidget* makeGrid(QWidget* parent, const QString& name, const QString& accessibleName) {
    auto* grid = new QTableWidget(0, 3, parent);
    grid->setObjectName(name);
    grid->setAccessibleName(accessibleName);
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Figure"), QStringLiteral("Value"), QStringLiteral("95 % range")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// The cells are rewritten in place, so that what a screen reader holds of a row that stays
// goes on reading the row's new text.
void fillGrid(QTableWidget* grid, const std::vector<BalanceLine>& lines) {
    // Shrinking deletes the items of the rows cut off; growing adds rows without items, which the
    // loop below then creates.
    grid->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < grid->rowCount(); ++row) {
        const BalanceLine& line = lines[static_cast<std::size_t>(row)];
        const QString cells[] = {toQString(line.label), toQString(line.value),
                                 toQString(line.range)};
        for (int column = 0; column < 3; ++column) {
            QTableWidgetItem* item = grid->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                // Value and range are aligned right so that figures line up; the label column
                // keeps the default. It is set once, when the item is made, and stays through
                // later text changes.
                if (column > 0)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid->setItem(row, column, item);
            }
            item->setText(cells[column]);
        }
    }
    // Runs after the texts are in, since the widths are taken from the contents.
    grid->resizeColumnsToContents();
}

// "1 project", "3 projects".
std::string countText(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The lines headed as the grids head them.
QList<QStringList> lineTexts(const std::vector<BalanceLine>& lines) {
    // The heading is the first row, so an empty set of lines still gives one row. Keep these words
    // the same as the header labels in makeGrid.
    QList<QStringList> rows{
        {QStringLiteral("Figure"), QStringLiteral("Value"), QStringLiteral("95 % range")}};
    for (const BalanceLine& line : lines)
        rows << QStringList{toQString(line.label), toQString(line.value), toQString(line.range)};
    return rows;
}

} // namespace

// The order matters: createActions fills actions_ and toolBar_, which createZonesPage and the
// layout use, and setBalance comes last because it writes to the form, the labels, the diagram and
// both grids. No zone files are chosen yet, so it starts no reading.
WaterBalanceWindow::WaterBalanceWindow(Prompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Window), prompts_(prompts), inputs_(newInputs()) {
    setObjectName(QStringLiteral("frmWaterBalance"));
    setAccessibleName(Title);
    resize(1180, 760);
    createActions();

    form_ = new BalanceForm(this);
    auto* formScroll = new QScrollArea(this);
    formScroll->setObjectName(QStringLiteral("formScroll"));
    formScroll->setWidget(form_);
    formScroll->setWidgetResizable(true);
    formScroll->setAccessibleName(QStringLiteral("Balance inputs"));
    formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    formScroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the boxes, which come into view
    // Brings a box into view when it gets the focus by whatever means. The scroll area is the
    // context object, so the connection ends with it, and focus moving outside the form is
    // ignored.
    connect(qApp, &QApplication::focusChanged, formScroll, [formScroll](QWidget*, QWidget* now) {
        if (!now || !formScroll->widget()->isAncestorOf(now))
            return;
        // The whole box, not only its text cursor.
        const QRect box(now->mapTo(formScroll->widget(), QPoint(0, 0)), now->size());
        // ensureVisible takes a point and margins around it, so the box's centre with half its
        // size plus one pixel covers the whole box. A box 100 wide and 24 high gives margins of 51
        // and 13.
        formScroll->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + 1,
                                  box.height() / 2 + 1);
    });

    auto* diagramPage = new QWidget(this);
    diagramPage->setObjectName(QStringLiteral("diagramPage"));
    diagram_ = new BalanceDiagram(diagramPage);
    // One line, so the diagram keeps the height; cut, it shows whole as its tooltip.
    summaryLabel_ = new ElidedLabel(QString(), diagramPage);
    summaryLabel_->setObjectName(QStringLiteral("indicatorsSummary"));
    summaryLabel_->setAccessibleName(QStringLiteral("Indicators"));
    QFont summaryFont = summaryLabel_->font();
    summaryFont.setBold(true);
    summaryLabel_->setFont(summaryFont);
    auto* diagramLayout = new QVBoxLayout(diagramPage);
    diagramLayout->setContentsMargins(0, 0, 0, 4);
    // The stretch of 1 gives spare height to the diagram, while the summary keeps its own height.
    diagramLayout->addWidget(diagram_, 1);
    diagramLayout->addWidget(summaryLabel_);
    figuresGrid_ = makeGrid(this, QStringLiteral("figuresGrid"), QStringLiteral("Figures"));
    figuresGrid_->setAccessibleDescription(
        QStringLiteral("Each figure of the balance with its 95 % range"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("balanceTabs"));
    tabs_->setAccessibleName(QStringLiteral("Balance outputs"));
    tabs_->addTab(diagramPage, QStringLiteral("D&iagram"));
    tabs_->addTab(figuresGrid_, QStringLiteral("Fi&gures"));
    // Zones has to stay the third tab, because compareFiles selects it by index 2.
    tabs_->addTab(createZonesPage(), QStringLiteral("&Zones"));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("balanceSplitter"));
    splitter->addWidget(formScroll);
    splitter->addWidget(tabs_);
    // Extra width goes to the outputs; the form keeps its width when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName(QStringLiteral("formMessage"));
    messageLabel_->setAccessibleName(QStringLiteral("Input message"));
    messageLabel_->setWordWrap(true);
    QPalette warning = messageLabel_->palette();
    warning.setColor(QPalette::WindowText, QColor(0xa0, 0x10, 0x10));
    messageLabel_->setPalette(warning);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(splitter, 1);
    layout->addWidget(messageLabel_);

    // The form is never narrower than its boxes: a box cut at the side could not be read.
    formScroll->setMinimumWidth(form_->minimumSizeHint().width() +
                                formScroll->verticalScrollBar()->sizeHint().width() +
                                2 * formScroll->frameWidth());
    keepControlsReachable(*this, toolBar_);

    periodTimer_ = new QTimer(this);
    // Each change of the period starts the 400 ms anew, so typing 365 digit by digit without a
    // longer pause leads to one reading of the zone projects instead of three.
    periodTimer_->setSingleShot(true);
    periodTimer_->setInterval(400);
    connect(periodTimer_, &QTimer::timeout, this, &WaterBalanceWindow::startReading);
    connect(form_, &BalanceForm::edited, this, &WaterBalanceWindow::formEdited);
    // Shows the starting inputs as an unmodified, untitled balance. The argument is a copy,
    // because setBalance takes it by value, so passing inputs_ itself does no harm when it is
    // moved back.
    setBalance(inputs_, {});
}

// The thread must be joined before the members go: destroying a joinable std::thread ends the
// program, and the worker posts its results to this window.
WaterBalanceWindow::~WaterBalanceWindow() {
    stopReading();
}

// Builds the commands from one table, so that the action, its button, hint and shortcut stay
// together. The order of the entries is the order on the tool bar, and createZonesPage also
// reaches into it by index.
void WaterBalanceWindow::createActions() {
    struct Def {
        const char* name;
        const char* text;
        const char* icon;
        QKeySequence shortcut;
        const char* hint;
        // Null for a command that does not fit this type: the save methods return bool, and close
        // belongs to QWidget. Those are connected by name below.
        void (WaterBalanceWindow::*slot)();
    };
    const Def defs[] = {
        {"newBalanceAction", "&New", "document-new", QKeySequence::New, "Start a new water balance",
         &WaterBalanceWindow::newBalance},
        {"openBalanceAction", "&Open…", "document-open", QKeySequence::Open,
         "Open a water balance file (.nwb)", &WaterBalanceWindow::openBalance},
        {"saveBalanceAction", "&Save", "document-save", QKeySequence::Save,
         "Save the water balance", nullptr},
        {"saveBalanceAsAction", "Save &as…", "document-save-as", QKeySequence::SaveAs,
         "Save the water balance under another name", nullptr},
        {"compareZonesAction", "Compare &zones…", "document-open-folder", QKeySequence(),
         "Check the balance against the night-flow leakage of zone projects or a folder",
         &WaterBalanceWindow::compareZones},
        {"printAction", "&Print", "document-print", QKeySequence::Print,
         "Print the diagram and the figures, on the printer chosen in the print dialog",
         &WaterBalanceWindow::print},
        {"exportPdfAction", "Export P&DF…", "document-export", QKeySequence(),
         "Write the diagram and the figures into a PDF file", &WaterBalanceWindow::exportPdf},
        {"copyDataAction", "&Copy data", "edit-copy", QKeySequence(),
         "Copy the figures, tab-separated, for a spreadsheet", &WaterBalanceWindow::copyData},
        {"exportCsvAction", "Export C&SV…", "x-office-document", QKeySequence(),
         "Write the figures into a CSV file", &WaterBalanceWindow::exportCsv},
        {"exportWorkbookAction", "Export Excel &workbook…", "x-office-spreadsheet", QKeySequence(),
         "Write the figures into an Excel workbook", &WaterBalanceWindow::exportWorkbook},
        {"closeAction", "Cl&ose", "window-close", QKeySequence(Qt::CTRL | Qt::Key_W),
         "Close the water balance", nullptr},
    };
    toolBar_ = new ToolBarRows(QStringLiteral("toolBar"), QStringLiteral("Water balance tools"),
                               Qt::ToolButtonTextOnly, this);
    for (const Def& def : defs) {
        QAction* action =
            makeAction(this, QString::fromLatin1(def.name), QString::fromUtf8(def.text),
                       QString::fromLatin1(def.icon), def.shortcut);
        action->setToolTip(QString::fromUtf8(def.hint));
        action->setStatusTip(QString::fromUtf8(def.hint));
        actions_.push_back(action);
        // The button takes the focus by Tab but not by a click, so clicking a command leaves the
        // focus in the box being edited.
        QWidget* button = toolBar_->addCommand(action);
        button->setFocusPolicy(Qt::TabFocus);
        button->setObjectName(action->objectName() + QStringLiteral("Btn"));
        button->setAccessibleDescription(action->toolTip());
        const QString name = action->objectName();
        // The commands with a slot call guarded themselves. Saving is wrapped here instead,
        // because saveBalance and saveBalanceAs also run inside confirmDiscard, where an exception
        // has to reach the outer guard. The last branch closes the window, so a new entry with a
        // null slot needs its own branch before it.
        if (def.slot)
            connect(action, &QAction::triggered, this, def.slot);
        else if (name == QLatin1String("saveBalanceAction"))
            connect(action, &QAction::triggered, this,
                    [this] { guarded(prompts_, this, [this] { saveBalance(); }); });
        else if (name == QLatin1String("saveBalanceAsAction"))
            connect(action, &QAction::triggered, this,
                    [this] { guarded(prompts_, this, [this] { saveBalanceAs(); }); });
        else
            connect(action, &QAction::triggered, this, &QWidget::close);
        // A separator follows each of these, which groups the buttons into file, zones, output and
        // export commands, with Close on its own.
        if (name == QLatin1String("saveBalanceAsAction") ||
            name == QLatin1String("compareZonesAction") ||
            name == QLatin1String("copyDataAction") ||
            name == QLatin1String("exportWorkbookAction"))
            toolBar_->addSeparator();
    }
}

// Builds the Zones tab: a button and the reading status on top, the grid and the chart below in a
// splitter. showZones fills the grid and the chart, and startReading drives the status and the
// progress bar.
QWidget* WaterBalanceWindow::createZonesPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("zonesPage"));
    auto* compare = new QPushButton(QStringLiteral("Compare &zones…"), page);
    compare->setObjectName(QStringLiteral("compareZonesButton"));
    // Index 4 is compareZonesAction in the table of createActions, so the button describes itself
    // with the same hint. Inserting an action before it shifts the index.
    compare->setAccessibleDescription(actions_[4]->toolTip());
    connect(compare, &QPushButton::clicked, this, &WaterBalanceWindow::compareZones);
    zonesStatus_ = new QLabel(QStringLiteral("No zone projects chosen"), page);
    zonesStatus_->setObjectName(QStringLiteral("zonesStatus"));
    zonesProgress_ = new QProgressBar(page);
    zonesProgress_->setObjectName(QStringLiteral("zonesProgress"));
    zonesProgress_->setAccessibleName(QStringLiteral("Reading progress"));
    // Shown while projects are being read, from startReading until the final call of the worker.
    zonesProgress_->setVisible(false);
    zonesGrid_ = makeGrid(page, QStringLiteral("zonesGrid"), QStringLiteral("Zones' comparison"));
    zonesGrid_->setAccessibleDescription(
        QStringLiteral("Each project's real losses over the period, their total and the "
                       "top-down figure for the part they cover"));
    zonesChart_ = new QChartView(page);
    zonesChart_->setObjectName(QStringLiteral("zonesChart"));
    zonesChart_->setAccessibleName(QStringLiteral("Zones' comparison chart"));
    zonesChart_->setRenderHint(QPainter::Antialiasing);
    zonesChart_->setMinimumHeight(160);
    auto* top = new QHBoxLayout;
    top->addWidget(compare);
    top->addWidget(zonesStatus_, 1);
    top->addWidget(zonesProgress_);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    auto* split = new QSplitter(Qt::Vertical, page);
    split->setChildrenCollapsible(false);
    split->addWidget(zonesGrid_);
    split->addWidget(zonesChart_);
    layout->addWidget(split, 1);
    return page;
}

void WaterBalanceWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Fitted on the first show alone, so a size or place the user has given the window survives
    // hiding and showing it again.
    if (!placed_) {
        placed_ = true;
        fitToScreen(*this);
    }
}

void WaterBalanceWindow::closeEvent(QCloseEvent* event) {
    // Stays false unless confirmDiscard returns true, so a save that throws keeps the window open
    // with its changes just as Cancel does.
    bool close = false;
    guarded(prompts_, this, [&] { close = confirmDiscard(); });
    if (!close) {
        event->ignore();
        return;
    }
    // Comes after the question, so cancelling the close leaves a running reading alone.
    stopReading();
    event->accept();
}

// Returns whether the caller may replace or drop the balance. Yes counts only when the file was
// written: cancelling the file name makes saveBalance return false, and a write that fails throws
// past this method.
bool WaterBalanceWindow::confirmDiscard() {
    if (!modified_)
        return true;
    switch (prompts_.askSaveChanges(this)) {
    case Prompts::Answer::Yes:
        return saveBalance();
    case Prompts::Answer::No:
        return true;
    case Prompts::Answer::Cancel:
        break;
    }
    return false;
}

// Makes the given inputs the current balance and brings the whole window in line with them. Chosen
// zone projects are kept and read again, because their estimates depend on the balance's period.
void WaterBalanceWindow::setBalance(WaterBalanceInputs inputs, const QString& fileName) {
    inputs_ = std::move(inputs);
    fileName_ = fileName;
    modified_ = false;
    // Filling the form emits no edited signal, so the balance stays unmodified.
    form_->fill(inputs_);
    messageLabel_->clear();
    recalculate();
    if (!zoneFiles_.isEmpty())
        startReading();
    showTitle();
}

// Has to be called after each change of fileName_ or modified_. A changed balance without a file
// reads "Water balance – untitled*"; a saved one shows the file name without its folder.
void WaterBalanceWindow::showTitle() {
    QString title = Title;
    title += QStringLiteral(" \u2013 ");
    title += fileName_.isEmpty() ? QStringLiteral("untitled") : QFileInfo(fileName_).fileName();
    if (modified_)
        title += QLatin1Char('*');
    setWindowTitle(title);
}

void WaterBalanceWindow::formEdited() {
    // Set before the texts are checked, so an entry that cannot be used still counts as a change
    // and leads to the save prompt.
    modified_ = true;
    showTitle();
    // Kept to tell after the update whether the period changed, since other inputs do not affect
    // what is read from the projects.
    const WaterBalanceInputs before = inputs_;
    try {
        // If a text is refused, the exception comes before the assignment. inputs_ and all outputs
        // then keep the last usable balance while the message names the problem.
        inputs_ = balanceFromForm(form_->texts(), inputs_);
        messageLabel_->clear();
    } catch (const BalanceInputError& error) {
        // Shown while typing, without a box; Save refuses with the same words.
        messageLabel_->setText(toQString(formMessage(error.key(), error.reason())));
        return;
    }
    recalculate();
    // Changing a volume or a cost only reconciles again with the estimates at hand, which
    // recalculate has done; a new start or length needs the projects read anew.
    if (!zoneFiles_.isEmpty() && (before.start != inputs_.start || before.days != inputs_.days))
        periodTimer_->start();
}

// Derives everything shown from inputs_, in this order: the figures first, then the diagram, the
// lines, the summary made of those lines, and last the zones' check, which compares with figures_.
void WaterBalanceWindow::recalculate() {
    figures_ = waterBalanceFigures(inputs_);
    diagram_->setBoxes(balanceDiagram(figures_));
    const std::vector<BalanceLine> lines = balanceLines(inputs_, figures_);
    fillGrid(figuresGrid_, lines);
    summaryLabel_->setText(toQString(balanceSummary(lines)));
    showZones();
}

void WaterBalanceWindow::newBalance() {
    guarded(prompts_, this, [this] {
        if (!confirmDiscard())
            return;
        // An empty file name makes the next Save ask for one.
        setBalance(newInputs(), {});
    });
}

void WaterBalanceWindow::openBalance() {
    guarded(prompts_, this, [this] {
        if (!confirmDiscard())
            return;
        // Starts in the folder of the open file, or leaves the folder empty for an untitled
        // balance.
        const QString name = prompts_.openBalanceFileName(
            this, fileName_.isEmpty() ? QString() : QFileInfo(fileName_).absolutePath());
        if (!name.isEmpty())
            setBalance(readWaterBalanceFile(localPath(name)), name);
    });
}

void WaterBalanceWindow::openFile(const QString& fileName) {
    guarded(prompts_, this, [this, fileName] {
        // The file is read before setBalance is entered, so an exception while reading leaves the
        // inputs, the name and the modified mark untouched.
        if (confirmDiscard())
            setBalance(readWaterBalanceFile(localPath(fileName)), fileName);
    });
}

// Returns true or throws; false comes from the callers when the user cancels.
bool WaterBalanceWindow::writeTo(const QString& fileName) {
    WaterBalanceInputs inputs;
    try {
        // Read from the form again rather than taken from inputs_, which lags behind while a box
        // holds an unusable text. Saving then fails with the form's message instead of writing
        // older values.
        inputs = balanceFromForm(form_->texts(), inputs_);
    } catch (const BalanceInputError& error) {
        throw Error(formMessage(error.key(), error.reason()));
    }
    saveWaterBalanceFile(inputs, localPath(fileName));
    // The window's state changes only after the file is written. If the write throws, the balance
    // stays modified and keeps its former name.
    inputs_ = std::move(inputs);
    fileName_ = fileName;
    modified_ = false;
    showTitle();
    return true;
}

bool WaterBalanceWindow::saveBalance() {
    if (fileName_.isEmpty())
        return saveBalanceAs();
    return writeTo(fileName_);
}

bool WaterBalanceWindow::saveBalanceAs() {
    // A balance with a file suggests that name without its last extension, so "north.2024.nwb"
    // gives "north.2024"; an untitled one uses its own name or the title.
    const QString suggested = fileName_.isEmpty()
                                  ? suggestedFileName(toQString(inputs_.name), Title)
                                  : QFileInfo(fileName_).completeBaseName();
    const QString name = prompts_.exportFileName(this, suggested, QStringLiteral("nwb"));
    if (name.isEmpty())
        return false;
    return writeTo(name);
}

void WaterBalanceWindow::compareZones() {
    guarded(prompts_, this, [this] {
        // Opens where the first of the last chosen paths lies.
        const QString folder =
            zoneFiles_.isEmpty() ? QString() : QFileInfo(zoneFiles_.front()).absolutePath();
        const QStringList paths = prompts_.openZoneFiles(this, folder);
        if (!paths.isEmpty())
            compareFiles(paths);
    });
}

void WaterBalanceWindow::compareFiles(const QStringList& paths) {
    // The paths are kept, so that a later change of period or another balance reads the same
    // projects again.
    zoneFiles_ = paths;
    tabs_->setCurrentIndex(2);
    startReading();
}

// Asks the worker to stop and waits for it. The flag is looked at before each project, so the wait
// lasts until the one in hand is finished. Without a running worker this does nothing harmful and
// can be called repeatedly.
void WaterBalanceWindow::stopReading() {
    if (stop_)
        stop_->store(true);
    if (worker_.joinable())
        worker_.join();
    reading_ = false;
}

// Starts a fresh reading of zoneFiles_ for the current period, ending an earlier one first:
// assigning to a std::thread that is still joinable would end the program.
void WaterBalanceWindow::startReading() {
    stopReading();
    // The joined worker can post nothing more, but calls it posted earlier may still wait in the
    // event queue. They carry the old number and are dropped.
    ++generation_;
    // The results are emptied while zoneLines_ stays, so the grid, and a copy or export made
    // meanwhile, keep the lines of the last comparison.
    estimates_.clear();
    failures_.clear();
    reconciliation_.reset();
    reading_ = true;
    readPeriodOf_ = inputs_;
    // An empty range makes the bar show activity without a percentage, until the first result
    // brings the number of projects.
    zonesProgress_->setRange(0, 0);
    zonesProgress_->setVisible(true);
    zonesStatus_->setText(QStringLiteral("Reading the zone projects…"));
    showZones();
    std::vector<fs::path> files;
    for (const QString& path : zoneFiles_)
        files.push_back(localPath(path));
    // Each run has its own flag, shared with its worker, so a new run never resets the flag an
    // older one was told to stop by.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    // The files, the period and the year are copied in, so the worker reads no member that the GUI
    // thread may change. It uses this only as the receiver of the queued calls, and their bodies
    // run on the GUI thread.
    worker_ = std::thread([this, files = std::move(files), stop = stop_, generation = generation_,
                           period = balancePeriod(inputs_), year = currentYear()] {
        const std::vector<LeagueSource> sources = leagueSources(files);
        // Counted from the sources found, not from the chosen paths: one folder may hold many
        // projects.
        const int count = static_cast<int>(sources.size());
        int done = 0;
        for (const LeagueSource& source : sources) {
            if (stop->load())
                return;
            const std::string name = source.path.filename().string();
            ZoneEstimateEntry result = estimateFile(source, name, period, year);
            ++done;
            QMetaObject::invokeMethod(
                this,
                [this, generation, done, count, result = std::move(result), name]() mutable {
                    // Compared on the GUI thread, where generation_ is also changed, so it needs
                    // no lock.
                    if (generation != generation_)
                        return;
                    if (result.estimate)
                        estimates_.push_back(std::move(*result.estimate));
                    else
                        failures_.push_back({name, {}, entryMessage(result.entry)});
                    zonesProgress_->setRange(0, count);
                    zonesProgress_->setValue(done);
                    zonesStatus_->setText(
                        QStringLiteral("%1 of %2 projects read").arg(done).arg(count));
                },
                Qt::QueuedConnection);
        }
        // Queued after the results, so it runs when they have all been taken in. A worker that was
        // stopped returns before this point and posts no ending.
        QMetaObject::invokeMethod(
            this,
            [this, generation, count] {
                if (generation != generation_)
                    return;
                // The worker has nothing left to do but return, so the join is short. The
                // generation check above it matters here: a stale ending would otherwise wait for
                // the newer worker.
                if (worker_.joinable())
                    worker_.join();
                // Must be cleared before showZones, which returns at once while a reading runs.
                reading_ = false;
                zonesProgress_->setVisible(false);
                // With three projects of which one failed, the status says "3 projects read, 1
                // with errors".
                std::string status = countText(count, "project", "projects") + " read";
                if (!failures_.empty())
                    status += ", " + std::to_string(failures_.size()) + " with errors";
                zonesStatus_->setText(toQString(status));
                showZones();
            },
            Qt::QueuedConnection);
    });
}

// Reconciles the estimates with the current figures and rebuilds the grid, the chart and its
// spoken description. It reads no files, so recalculate can call it on each edit.
void WaterBalanceWindow::showZones() {
    // While the projects are read again, the last comparison stays in view.
    if (reading_)
        return;
    reconciliation_.reset();
    if (!zoneFiles_.isEmpty())
        reconciliation_ = reconcile(inputs_, figures_, estimates_);
    zoneLines_.clear();
    if (reconciliation_) {
        zoneLines_ = reconciliationLines(*reconciliation_);
        // Puts the failed projects right behind the ones that were read. The position counts one
        // leading line and one line per estimate, so with 3 estimates they go in at index 4;
        // reconciliationLines must return at least that many lines.
        zoneLines_.insert(zoneLines_.begin() + 1 + static_cast<std::ptrdiff_t>(estimates_.size()),
                          failures_.begin(), failures_.end());
    }
    fillGrid(zonesGrid_, zoneLines_);
    // The view lets go of its old chart without deleting it.
    std::unique_ptr<QChart> old(zonesChart_->chart());
    zonesChart_->setChart(makeZonesChart());
    QStringList description;
    // The same condition as in makeZonesChart, so the description is empty when the chart shows no
    // boxes.
    if (reconciliation_ && reconciliation_->included > 0 && reconciliation_->zonesTotal.value &&
        reconciliation_->topDown.value)
        for (const auto& [label, figure] :
             {std::pair{"Zones' real losses", &reconciliation_->zonesTotal},
              std::pair{"Top-down real losses for the covered part", &reconciliation_->topDown}}) {
            const BalanceLine line = volumeLine(label, *figure);
            description << toQString(line.label + " " + line.value + " m\u00b3 " + line.range);
        }
    zonesChart_->setAccessibleDescription(description.join(QStringLiteral("; ")));
}

// Returns a new chart on each call, which the caller takes over: showZones hands it to the view,
// and the print job makes its own for the page.
QChart* WaterBalanceWindow::makeZonesChart() const {
    auto* chart = new QChart;
    // Short, so that it stays whole on a small screen.
    chart->setTitle(QStringLiteral("Real losses (m\u00b3) with 95 % ranges"));
    chart->legend()->hide();
    // Without both totals the chart stays empty under its title. The loop below relies on this
    // check when it dereferences the values.
    if (!reconciliation_ || reconciliation_->included == 0 || !reconciliation_->zonesTotal.value ||
        !reconciliation_->topDown.value)
        return chart;
    auto* series = new QBoxPlotSeries;
    const std::pair<const char*, const BalanceFigure*> estimates[] = {
        {"Zones (bottom-up)", &reconciliation_->zonesTotal},
        {"Top-down, covered part", &reconciliation_->topDown},
    };
    QStringList categories;
    // Both limits start at 0, so the value axis includes zero even when the two estimates are far
    // above it.
    double highest = 0.0;
    double lowest = 0.0;
    for (const auto& [label, figure] : estimates) {
        const double value = *figure->value;
        const double range = figure->range.value_or(0.0);
        // The five numbers are lower end, lower quartile, median, upper quartile and upper end.
        // Giving each end twice makes the box itself span the range, without whiskers: 1000 ± 200
        // is drawn from 800 to 1200 with its line at 1000. A missing range gives a flat box.
        auto* set = new QBoxSet(value - range, value - range, value, value + range, value + range,
                                QString::fromUtf8(label));
        series->append(set);
        categories << QString::fromUtf8(label);
        highest = std::max(highest, value + range);
        lowest = std::min(lowest, value - range);
    }
    // The series and each axis have to belong to the chart before attachAxis can join them.
    chart->addSeries(series);
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    series->attachAxis(categoryAxis);
    auto* valueAxis = new QValueAxis;
    // Leaves a tenth of space above the highest end, so 1200 gives 1321 before rounding to nice
    // numbers. The added 1 keeps the axis from having no length when both estimates are 0.
    valueAxis->setRange(lowest, highest * 1.1 + 1);
    valueAxis->setLabelFormat(QStringLiteral("%.0f"));
    valueAxis->applyNiceNumbers();
    chart->addAxis(valueAxis, Qt::AlignLeft);
    series->attachAxis(valueAxis);
    return chart;
}

// The common source of the copied text, the printed table and the exports, so they hold the same
// lines in the same order: the figures, then the zones' check as its grid shows it.
std::vector<BalanceLine> WaterBalanceWindow::allLines() const {
    std::vector<BalanceLine> lines = balanceLines(inputs_, figures_);
    lines.insert(lines.end(), zoneLines_.begin(), zoneLines_.end());
    return lines;
}

QList<QStringList> WaterBalanceWindow::shownLines() const {
    return lineTexts(allLines());
}

QString WaterBalanceWindow::copyText() const {
    return TabSeparated(shownLines());
}

ExportTable WaterBalanceWindow::exportTable() const {
    return balanceExport(allLines(), toStdString(Title));
}

// Gathers what a print or PDF needs, for use by print and exportPdf alike. The pages are painted
// later by writePages: the diagram, then the table, then the chart if there is a comparison.
PrintJob WaterBalanceWindow::job() const {
    PrintJob job;
    const QString name = toQString(inputs_.name);
    job.documentName = name.isEmpty() ? Title : Title + QStringLiteral(" \u2013 ") + name;
    job.suggestedName = suggestedFileName(name, Title);
    job.orientation = QPageLayout::Landscape;
    const BalancePeriod period = balancePeriod(inputs_);
    const QString heading = job.documentName + QStringLiteral(", ") +
                            toQString(dateToText(period.firstDay)) + QStringLiteral(" \u2013 ") +
                            toQString(dateToText(period.lastDay));
    // Texts, boxes and rows are copied now, while the chart is made through this at painting time,
    // so the window has to outlive the job.
    job.writePages = [heading, boxes = diagram_->boxes(), rows = shownLines(),
                      summary = summaryLabel_->text(), chart = reconciliation_.has_value(), this,
                      screen = QSizeF(zonesChart_->size())](QPrinter& printer, QPainter& painter) {
        QFont font = withoutLigatures(QFont(QStringLiteral("Segoe UI")));
        font.setPointSize(9);
        QFont bold = font;
        bold.setBold(true);
        bold.setPointSize(11);
        painter.setFont(bold);
        // Measured for the printer, whose resolution differs from the screen's; a screen height
        // would make the lines overlap or drift apart.
        const int line = QFontMetrics(bold, &printer).height();
        painter.drawText(QRect(0, 0, printer.width(), line), Qt::AlignLeft, heading);
        painter.setFont(font);
        painter.drawText(QRect(0, line, printer.width(), line), Qt::AlignLeft, summary);
        const qreal top = line * 2.5; // below the heading, the indicators and a gap
        paintBalanceDiagram(painter, QRectF(0, top, printer.width(), printer.height() - top), boxes,
                            font);
        startNewPage(printer);
        writeTablePages(heading, rows, printer, painter);
        // Without a reconciliation there is no third part, so no blank page is started for it.
        if (chart) {
            startNewPage(printer);
            drawChart(painter, makeZonesChart(), QRectF(0, 0, printer.width(), printer.height()),
                      screen);
        }
    };
    return job;
}

void WaterBalanceWindow::print() {
    guarded(prompts_, this, [this] { printJob(prompts_, this, job()); });
}

void WaterBalanceWindow::exportPdf() {
    guarded(prompts_, this, [this] { exportJobToPdf(prompts_, this, job()); });
}

void WaterBalanceWindow::copyData() {
    guarded(prompts_, this, [this] { copyToClipboard(copyText()); });
}

void WaterBalanceWindow::exportCsv() {
    guarded(prompts_, this, [this] {
        exportSpreadsheet(prompts_, this, exportTable(),
                          suggestedFileName(toQString(inputs_.name), Title),
                          SpreadsheetFormat::Csv);
    });
}

void WaterBalanceWindow::exportWorkbook() {
    guarded(prompts_, this, [this] {
        exportSpreadsheet(prompts_, this, exportTable(),
                          suggestedFileName(toQString(inputs_.name), Title),
                          SpreadsheetFormat::Workbook);
    });
}

} // namespace nivlaro
