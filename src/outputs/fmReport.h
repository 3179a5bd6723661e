#pragma once
// The zone report: the engine's lines with their formats in an editable text box, printed
// as they stand.

#include "model/Project.h"
#include "ui/Prompts.h"

#include <QDialog>

class QAction;
class QPainter;
class QPrinter;
class QTextDocument;
class QTextEdit;
class QToolBar;

namespace nivlaro {

struct PrintJob;

class TfrmReport : public QDialog {
    Q_OBJECT
public:
    TfrmReport(Project& project, Prompts& prompts, QWidget* parent = nullptr);
    int Start = 0;
    int Finish = 0;

    QToolBar* ToolBar = nullptr;
    QTextEdit* ReportRichEdit = nullptr;
    QAction* actPrint = nullptr;
    QAction* actExportPdf = nullptr;
    QAction* actClose = nullptr;

    void FormShow();
    void actPrintExecute();
    void actExportPdfExecute();
    void actCloseExecute();

    // Lays out a copy of the document on the printer's printable area and draws every page.
    static void WriteDocumentPages(const QTextDocument& document, QPrinter& printer,
                                   QPainter& painter);

protected:
    void showEvent(QShowEvent* event) override;

private:
    PrintJob Job() const;

    Project& project_;
    Prompts& prompts_;
};

} // namespace nivlaro
