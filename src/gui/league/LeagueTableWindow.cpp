/*
 * Reads many project files on a worker thread and shows them as rows that can be sorted, filtered,
 * opened, printed and exported. openFiles starts the worker, which summarises one file after
 * another and posts each result to the window's own thread, where received and finished update the
 * model and the widgets. The worker itself touches no widget and no member. Each posted call
 * carries the generation of its run, so results of an earlier list are dropped. Print, copy and
 * exports walk the proxy's rows, so they follow the filter and sort order on screen. A running
 * worker must be joined before another starts or the window goes.
 */
#include "gui/league/LeagueTableWindow.h"

#include "analysis/ExportTables.h"
#include "analysis/LeagueFiles.h"
#include "gui/common/DataCopy.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/Printing.h"
#include "gui/common/SpreadsheetExport.h"
#include "gui/common/ToolBarRows.h"
#include "gui/common/WindowRole.h"
#include "gui/league/LeagueTableModel.h"
#include "model/DateText.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace nivlaro {

namespace {

namespace fs = std::filesystem;

const QString Title = QStringLiteral("League table");

// The filter narrows by the zone's name or the file's.
class NameFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QString wanted = filterRegularExpression().pattern();
        // With nothing in the filter box every row stays.
        if (wanted.isEmpty())
            return true;
        for (int column : {0, 1}) {
            const QString text = sourceModel()->index(row, column, parent).data().toString();
            if (text.contains(wanted, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }
};

// Goes through the file system's own byte encoding; the worker turns the name back with
// decodeName, so the two must stay a pair.
fs::path localPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

} // namespace

// Builds the widgets, then connects them. The closing showProgress reads the model, the bar and
// the label, so it has to come after all three exist; with no list opened yet it writes "0 of 0
// files read" and hides the bar.
LeagueTableWindow::LeagueTableWindow(Prompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Window), prompts_(prompts) {
    exposeAsWindow(*this); // before anything asks for the accessible interface
    setObjectName(QStringLiteral("frmLeagueTable"));
    setWindowTitle(Title);
    setAccessibleName(Title);
    resize(1100, 520);

    printAction_ = makeAction(this, QStringLiteral("printAction"), QStringLiteral("&Print"),
                              QStringLiteral("document-print"), QKeySequence::Print);
    exportPdfAction_ =
        makeAction(this, QStringLiteral("exportPdfAction"), QStringLiteral("Export P&DF…"),
                   QStringLiteral("document-export"));
    copyDataAction_ = makeAction(this, QStringLiteral("copyDataAction"),
                                 QStringLiteral("&Copy data"), QStringLiteral("edit-copy"));
    exportCsvAction_ =
        makeAction(this, QStringLiteral("exportCsvAction"), QStringLiteral("Export C&SV…"),
                   QStringLiteral("x-office-document"));
    exportWorkbookAction_ = makeAction(this, QStringLiteral("exportWorkbookAction"),
                                       QStringLiteral("Export Excel &workbook…"),
                                       QStringLiteral("x-office-spreadsheet"));
    closeAction_ = makeAction(this, QStringLiteral("closeAction"), QStringLiteral("Cl&ose"),
                              QStringLiteral("window-close"), QKeySequence(Qt::Key_Escape));
    const std::pair<QAction*, const char*> hints[] = {
        {printAction_, "Print the rows shown, on the printer chosen in the print dialog"},
        {exportPdfAction_, "Write the rows shown into a PDF file"},
        {copyDataAction_, "Copy the rows shown, tab-separated, for a spreadsheet"},
        {exportCsvAction_, "Write the rows shown into a CSV file"},
        {exportWorkbookAction_, "Write the rows shown into an Excel workbook"},
        {closeAction_, "Close the league table"},
    };
    for (const auto& [action, hint] : hints) {
        action->setToolTip(QString::fromUtf8(hint));
        action->setStatusTip(QString::fromUtf8(hint));
    }

    toolBar_ = new ToolBarRows(QStringLiteral("toolBar"), QStringLiteral("League table tools"),
                               Qt::ToolButtonTextOnly, this);
    // The toolbar's buttons are reached with Tab as well, not only with the mouse.
    QList<QWidget*> buttons;
    // The order here is the order on the bar and, further down, the Tab order. Separators go in
    // before the CSV export and before Close, which gives three groups: print, PDF and copy; CSV
    // and workbook; close.
    for (QAction* action : {printAction_, exportPdfAction_, copyDataAction_, exportCsvAction_,
                            exportWorkbookAction_, closeAction_}) {
        if (action == exportCsvAction_ || action == closeAction_)
            toolBar_->addSeparator();
        QWidget* button = toolBar_->addCommand(action);
        button->setFocusPolicy(Qt::TabFocus);
        button->setObjectName(action->objectName() + QStringLiteral("Btn"));
        buttons << button;
    }

    auto* filterCaption = new QLabel(QStringLiteral("&Filter by name:"), this);
    filterCaption->setObjectName(QStringLiteral("filterCaption"));
    filterBox_ = new QLineEdit(this);
    filterBox_->setObjectName(QStringLiteral("filterBox"));
    filterBox_->setClearButtonEnabled(true);
    describe(filterCaption, filterBox_,
             QStringLiteral("Shows only the rows whose zone or file name holds this text"));
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("readProgress"));
    progressBar_->setAccessibleName(QStringLiteral("Reading progress"));
    progressBar_->setFixedWidth(200);
    progressBar_->setRange(0, 1);
    progressBar_->setValue(0);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("readStatus"));
    statusLabel_->setAccessibleDescription(QStringLiteral("Files read"));

    model_ = new LeagueTableModel(this);
    // The proxy stands between model and view, so a row number on screen is not a row number in
    // the model: go through mapToSource before asking the model for a row.
    proxy_ = new NameFilter(this);
    proxy_->setSourceModel(model_);
    proxy_->setSortRole(LeagueTableModel::SortRole);
    // Rows arrive one at a time while the table is already sorted; with this set each one lands in
    // its sorted place instead of at the end.
    proxy_->setDynamicSortFilter(true);

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("leagueGrid"));
    table_->setAccessibleName(Title);
    table_->setAccessibleDescription(
        QStringLiteral("Sorted by the value of the excess night flow, largest first; click a "
                       "heading, or press Ctrl+Shift+Up or Down in its column, to sort by it; "
                       "Enter or a double-click opens the project"));
    table_->setModel(proxy_);
    // The headings' sort by keyboard: the focused cell's column, ascending or descending.
    for (const auto& [key, order] : {std::pair{Qt::Key_Up, Qt::AscendingOrder},
                                     std::pair{Qt::Key_Down, Qt::DescendingOrder}}) {
        auto* sort = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | key), table_);
        // The shortcut works only while the table itself has the focus, so the same keys in the
        // filter box are left alone.
        sort->setContext(Qt::WidgetShortcut);
        connect(sort, &QShortcut::activated, this,
                order == Qt::AscendingOrder ? &LeagueTableWindow::sortAscending
                                            : &LeagueTableWindow::sortDescending);
    }
    // Turning sorting on sorts at once by whatever column the header marks, so the wanted first
    // sort has to follow it.
    table_->setSortingEnabled(true);
    // The most valuable excess first: where the crews go.
    table_->sortByColumn(static_cast<int>(ValueColumn), Qt::DescendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    // Why a file failed stands beside its name; the exports keep the message last.
    table_->horizontalHeader()->moveSection(LeagueTableModel::MessageColumn, 2);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The stretched section is the last one on screen. As the message has been moved forward, that
    // is the last summary column.
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->installEventFilter(this);

    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(6, 4, 6, 4);
    filterRow->addWidget(filterCaption);
    filterRow->addWidget(filterBox_, 1);
    filterRow->addSpacing(12);
    filterRow->addWidget(statusLabel_);
    filterRow->addWidget(progressBar_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addLayout(filterRow);
    layout->addWidget(table_, 1);
    // The buttons are chained on after the table, each behind the one before: filter box, table,
    // Print and so on to Close.
    QWidget* previous = table_;
    setTabChain({filterBox_, table_});
    for (QWidget* button : buttons) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }

    connect(filterBox_, &QLineEdit::textChanged, proxy_,
            &QSortFilterProxyModel::setFilterFixedString);
    connect(table_, &QTableView::doubleClicked, this, &LeagueTableWindow::openSelected);
    connect(printAction_, &QAction::triggered, this, &LeagueTableWindow::print);
    connect(exportPdfAction_, &QAction::triggered, this, &LeagueTableWindow::exportPdf);
    connect(copyDataAction_, &QAction::triggered, this, &LeagueTableWindow::copyData);
    connect(exportCsvAction_, &QAction::triggered, this, &LeagueTableWindow::exportCsv);
    connect(exportWorkbookAction_, &QAction::triggered, this, &LeagueTableWindow::exportWorkbook);
    connect(closeAction_, &QAction::triggered, this, &QWidget::close);
    showProgress();
}

// Destroying a std::thread that is still joinable ends the program, and the worker posts its calls
// to this object, so it must have ended before the members go.
LeagueTableWindow::~LeagueTableWindow() {
    stopReading();
}

// Only the first showing fits the window and moves the focus; later ones leave the size, the place
// and the focus as the user had them.
void LeagueTableWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!placed_) {
        placed_ = true;
        fitToScreen(*this);
        table_->setFocus(); // the rows are what the window is for, not its first button
    }
}

// With no current cell the index is invalid and its column is -1, which becomes column 0.
void LeagueTableWindow::sortByCurrentColumn(Qt::SortOrder order) {
    const int column = std::max(0, table_->currentIndex().column());
    table_->sortByColumn(column, order);
}

// Sets the flag and waits. The worker looks at it only between files, so the join lasts until the
// folder search or the file in hand is done, and the window's thread waits that long. Waiting
// cannot deadlock, because the worker's calls are queued and it never waits for them to run. With
// no worker running this does nothing but reset reading_.
void LeagueTableWindow::stopReading() {
    if (stop_)
        stop_->store(true);
    if (worker_.joinable())
        worker_.join();
    reading_ = false;
}

void LeagueTableWindow::openFiles(const QStringList& paths) {
    stopReading();
    // Calls the old worker queued before it was joined are still waiting in the event loop. The
    // new number makes received and finished ignore them; without it old rows would turn up in the
    // new list.
    ++generation_;
    model_->clear();
    expected_ = -1;
    reading_ = true;
    showProgress();

    std::vector<fs::path> files;
    for (const QString& path : paths)
        files.push_back(localPath(path));
    // One folder chosen: files are named from it, so those in subfolders stay apart.
    fs::path base;
    if (paths.size() == 1 && QFileInfo(paths.front()).isDir())
        base = localPath(paths.front());
    // A new flag for each run: the last one may already be true and would end this run before its
    // first file.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    // Everything the worker needs is copied or moved into it, the year included, so it reads no
    // member while the window's thread changes them. It uses this only as the target of its posted
    // calls.
    worker_ = std::thread([this, files = std::move(files), base = std::move(base), stop = stop_,
                           generation = generation_, year = currentYear()] {
        // The folder search is done here and not in openFiles, which can then return at once
        // however large the folder is.
        const std::vector<LeagueSource> sources = leagueSources(files);
        const int count = static_cast<int>(sources.size());
        QMetaObject::invokeMethod(
            this,
            [this, generation, count] {
                // Checked when the call runs, not when it is posted, since another list may have
                // been opened in between.
                if (generation != generation_)
                    return;
                expected_ = count;
                showProgress();
            },
            Qt::QueuedConnection);
        for (const LeagueSource& source : sources) {
            // Leaving without posting finished is right here: whoever set the flag is in
            // stopReading, which joins the thread and resets reading_ itself.
            if (stop->load())
                return;
            // With the folder /data/zones chosen, /data/zones/north/a is shown as north/a; picked
            // as a single file it is shown as a.
            const fs::path shown =
                base.empty() ? source.path.filename() : source.path.lexically_relative(base);
            LeagueEntry entry = summariseFile(source, shown.string(), year);
            // The lambda is mutable so that the entry can be moved on into received; in a const
            // one the move would turn into a copy.
            QMetaObject::invokeMethod(
                this,
                [this, generation, entry = std::move(entry),
                 name = QFile::decodeName(shown.string().c_str())]() mutable {
                    received(generation, std::move(entry), name);
                },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            this, [this, generation] { finished(generation); }, Qt::QueuedConnection);
    });
}

void LeagueTableWindow::received(int generation, LeagueEntry entry, const QString& shownName) {
    if (generation != generation_)
        return;
    // Asked before the append, as afterwards the count is at least 1. The first row gives the
    // columns usable widths early and gives Enter a row to act on. The widths are not measured
    // again for each row, only once more in finished.
    const bool first = model_->rowCount() == 0;
    model_->append(std::move(entry), shownName);
    if (first) {
        fitColumns();
        table_->selectRow(0);
    }
    showProgress();
}

// Runs as the last call of its run. The worker has nothing left to do after posting it, so the
// join is short, and it leaves worker_ free to take the next thread.
void LeagueTableWindow::finished(int generation) {
    if (generation != generation_)
        return;
    if (worker_.joinable())
        worker_.join();
    reading_ = false;
    fitColumns();
    showProgress();
}

void LeagueTableWindow::showProgress() {
    const int read = model_->rowCount();
    if (expected_ < 0) {
        progressBar_->setRange(0, 0); // searching the folders: no count yet
        statusLabel_->setText(QStringLiteral("Looking for project files…"));
        return;
    }
    // A range of 0 to 0 would turn the bar into a busy indicator, so a list without files gets 0
    // to 1 and, once read, the value 1.
    progressBar_->setRange(0, std::max(expected_, 1));
    progressBar_->setValue(reading_ ? read : std::max(expected_, 1));
    // An entry without a summary is a file that failed. It counts as read too: 4 rows of 10 with
    // one failure give "4 of 10 files read, 1 with errors".
    int failed = 0;
    for (const LeagueEntry& entry : model_->entries())
        failed += entry.summary ? 0 : 1;
    QString text = QStringLiteral("%1 of %2 files read").arg(read).arg(expected_);
    if (failed > 0)
        text += QStringLiteral(", %1 with errors").arg(failed);
    statusLabel_->setText(text);
    progressBar_->setVisible(reading_);
}

void LeagueTableWindow::fitColumns() {
    table_->resizeColumnsToContents();
    // A long message is cut; its tooltip and the screen reader give it whole.
    constexpr int MessageWidth = 320;
    if (table_->columnWidth(LeagueTableModel::MessageColumn) > MessageWidth)
        table_->setColumnWidth(LeagueTableModel::MessageColumn, MessageWidth);
}

// Takes Return and the keypad's Enter before the table sees them; returning true stops the table
// from handling the key as well.
bool LeagueTableWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The index belongs to the proxy, which passes the role on to the model, so the path is that of
// the row on screen. This only emits the signal; the window stays open.
void LeagueTableWindow::openSelected() {
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid())
        return;
    Q_EMIT projectChosen(current.data(LeagueTableModel::PathRole).toString());
}

// Column 0 serves only to find the model's row. The texts then come in the model's column order,
// whatever order the header shows.
QList<QStringList> LeagueTableWindow::shownTexts() const {
    QList<QStringList> rows{model_->headings()};
    for (int row = 0; row < proxy_->rowCount(); ++row)
        rows << model_->rowTexts(proxy_->mapToSource(proxy_->index(row, 0)).row());
    return rows;
}

std::vector<LeagueEntry> LeagueTableWindow::shownEntries() const {
    std::vector<LeagueEntry> entries;
    for (int row = 0; row < proxy_->rowCount(); ++row)
        entries.push_back(model_->entries()[static_cast<std::size_t>(
            proxy_->mapToSource(proxy_->index(row, 0)).row())]);
    return entries;
}

// Walks the proxy just as shownEntries does, so name i and entry i belong to the same row. A
// change to one loop has to be made in the other.
std::vector<std::string> LeagueTableWindow::shownFileNames() const {
    std::vector<std::string> names;
    for (int row = 0; row < proxy_->rowCount(); ++row)
        names.push_back(toStdString(proxy_->index(row, 1).data().toString()));
    return names;
}

QString LeagueTableWindow::copyText() const {
    return TabSeparated(shownTexts());
}

// The rows are copied when the job is made, so rows that arrive or a filter that changes
// afterwards do not alter what is printed.
PrintJob LeagueTableWindow::job() const {
    PrintJob job;
    job.documentName = Title;
    job.suggestedName = Title;
    job.orientation = QPageLayout::Landscape;
    job.writePages = [rows = shownTexts()](QPrinter& printer, QPainter& painter) {
        writeTablePages(Title, rows, printer, painter);
    };
    return job;
}

void LeagueTableWindow::print() {
    guarded(prompts_, this, [this] { printJob(prompts_, this, job()); });
}

void LeagueTableWindow::exportPdf() {
    guarded(prompts_, this, [this] { exportJobToPdf(prompts_, this, job()); });
}

void LeagueTableWindow::copyData() {
    guarded(prompts_, this, [this] { copyToClipboard(copyText()); });
}

void LeagueTableWindow::exportCsv() {
    guarded(prompts_, this, [this] {
        exportSpreadsheet(prompts_, this, leagueTableExport(shownEntries(), shownFileNames()),
                          Title, SpreadsheetFormat::Csv);
    });
}

void LeagueTableWindow::exportWorkbook() {
    guarded(prompts_, this, [this] {
        exportSpreadsheet(prompts_, this, leagueTableExport(shownEntries(), shownFileNames()),
                          Title, SpreadsheetFormat::Workbook);
    });
}

} // namespace nivlaro
