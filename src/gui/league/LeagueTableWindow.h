#pragma once
// The league table of many projects: one row per file, read on a worker thread and shown as
// the rows come, sorted by any column, narrowed by name; a row opens its project in the main
// window. Print, Export PDF..., Copy data and the spreadsheet exports take the rows as shown.

#include "gui/common/Prompts.h"

#include <QWidget>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSortFilterProxyModel;
class QTableView;

namespace nivlaro {

class ToolBarRows;

class LeagueTableModel;
struct LeagueEntry;
struct PrintJob;

class LeagueTableWindow : public QWidget {
    Q_OBJECT
public:
    LeagueTableWindow(Prompts& prompts, QWidget* parent = nullptr);
    ~LeagueTableWindow() override;

    // Lists the files (a folder: the project files in it and below), dropping any earlier list
    // and any read still under way. Returns at once; rows come in as they are read.
    void openFiles(const QStringList& paths);
    bool isReading() const { return reading_; }

    LeagueTableModel& tableModel() const { return *model_; }
    QSortFilterProxyModel& shownRows() const { return *proxy_; }
    QTableView* table() const { return table_; }
    // The shown rows' texts, headings first.
    QList<QStringList> shownTexts() const;
    QString copyText() const;

    void openSelected();
    void print();
    void exportPdf();
    void copyData();
    void exportCsv();
    void exportWorkbook();

Q_SIGNALS:
    // The project file a row stands for, to be opened in the main window.
    void projectChosen(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void stopReading();
    void received(int generation, LeagueEntry entry, const QString& shownName);
    void finished(int generation);
    void showProgress();
    void fitColumns();
    std::vector<LeagueEntry> shownEntries() const;
    std::vector<std::string> shownFileNames() const; // the file column as shown
    PrintJob job() const;

    Prompts& prompts_;
    LeagueTableModel* model_ = nullptr;
    QSortFilterProxyModel* proxy_ = nullptr;
    ToolBarRows* toolBar_ = nullptr;
    QLineEdit* filterBox_ = nullptr;
    void sortByCurrentColumn(Qt::SortOrder order);
    void sortAscending() { sortByCurrentColumn(Qt::AscendingOrder); }
    void sortDescending() { sortByCurrentColumn(Qt::DescendingOrder); }
    QTableView* table_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* exportPdfAction_ = nullptr;
    QAction* copyDataAction_ = nullptr;
    QAction* exportCsvAction_ = nullptr;
    QAction* exportWorkbookAction_ = nullptr;
    QAction* closeAction_ = nullptr;

    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> stop_;
    int generation_ = 0;
    int expected_ = 0; // files to read; -1 while the folders are searched
    bool reading_ = false;
    bool placed_ = false;
};

} // namespace nivlaro
