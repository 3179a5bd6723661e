#pragma once
// The zone report: the engine's lines with their formats in an editable text box, printed
// as they stand.

#include "gui/common/Prompts.h"
#include "model/Project.h"

#include <QDialog>

class QAction;
class QPainter;
class QPrinter;
class QTextDocument;
class QTextEdit;

namespace nivlaro {

class ToolBarRows;

struct PrintJob;

class ReportWindow : public QDialog {
    Q_OBJECT
public:
    ReportWindow(Project& project, Prompts& prompts, QWidget* parent = nullptr);
    int firstZone = 0;
    int lastZone = 0;

    void fillFromProject();
    void print();
    void exportPdf();
    void exportCsv();
    void exportWorkbook();
    void closeWindow();
    void typeTab(); // at the report text's cursor

protected:
    void showEvent(QShowEvent* event) override;

private:
    ToolBarRows* toolBar_ = nullptr;
    QTextEdit* reportText_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* exportPdfAction_ = nullptr;
    QAction* exportCsvAction_ = nullptr;
    QAction* exportWorkbookAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    PrintJob job() const;

    Project& project_;
    Prompts& prompts_;
};

} // namespace nivlaro
