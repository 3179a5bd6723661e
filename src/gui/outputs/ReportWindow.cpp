/*
 * Shows the night flow report for a range of zones in an editable text box and sends it to the
 * printer, a PDF, a CSV file or a workbook. Showing the window rebuilds the text from the project,
 * so edits typed into the box last only until it is next shown. Printing and PDF export draw the
 * box's document, edits included, while the two spreadsheet exports build the report again from
 * the project. Text and spreadsheets both read firstZone and lastZone, so the caller has to set
 * these before showing the window.
 */
#include "gui/outputs/ReportWindow.h"

#include "analysis/ExportTables.h"
#include "analysis/Report.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/Printing.h"
#include "gui/common/SpreadsheetExport.h"
#include "gui/common/ToolBarRows.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

namespace nivlaro {

namespace {

// Tab positions are given at the layout's reference resolution of 96 pixels per inch.
constexpr qreal ReferenceDpi = 96.0;

// Turns a report line's size, weight and colour into a Qt format. fillFromProject gives the result
// to the block as well as to the text, so text typed into an empty line takes that line's look
// too.
QTextCharFormat toCharFormat(const CharFormat& format) {
    QTextCharFormat result;
    result.setFontPointSize(format.pointSize);
    result.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    result.setForeground(QColor(format.red, format.green, format.blue));
    // Printed and exported text must read as typed: no ligature glyphs.
    result.setFontStyleStrategy(QFont::PreferNoShaping);
    return result;
}

} // namespace

// Builds the widgets and their connections only. The text box stays empty until showEvent fills
// it, because the zone range is held in public fields that can be set only once the window exists.
ReportWindow::ReportWindow(Project& project, Prompts& prompts, QWidget* parent)
    : QDialog(parent), project_(project), prompts_(prompts) {
    setObjectName(QStringLiteral("reportWindow"));
    setWindowTitle(QStringLiteral("Night Flow Analysis Report"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    resize(528, 337);

    printAction_ = makeAction(this, QStringLiteral("printAction"), QStringLiteral("&Print"),
                              QStringLiteral("document-print"), QKeySequence::Print);
    exportPdfAction_ =
        makeAction(this, QStringLiteral("exportPdfAction"), QStringLiteral("Export P&DF…"),
                   QStringLiteral("document-export"));
    exportCsvAction_ =
        makeAction(this, QStringLiteral("exportCsvAction"), QStringLiteral("Export CS&V…"),
                   QStringLiteral("x-office-document"));
    exportWorkbookAction_ = makeAction(this, QStringLiteral("exportWorkbookAction"),
                                       QStringLiteral("Export &Excel workbook…"),
                                       QStringLiteral("x-office-spreadsheet"));
    closeAction_ = makeAction(this, QStringLiteral("closeAction"), QStringLiteral("&Close"),
                              QStringLiteral("window-close"));

    toolBar_ = new ToolBarRows(QStringLiteral("toolBar"), QStringLiteral("Report tools"),
                               Qt::ToolButtonTextBesideIcon, this);
    // The order of this list is the order of the buttons; Close comes last, behind a separator.
    for (QAction* action :
         {printAction_, exportPdfAction_, exportCsvAction_, exportWorkbookAction_, closeAction_}) {
        if (action == closeAction_)
            toolBar_->addSeparator();
        // The button shows the mnemonic and Tab reaches it, as a dialog's buttons.
        action->setIconText(action->text());
        QWidget* button = toolBar_->addCommand(action);
        button->setFocusPolicy(Qt::TabFocus);
        button->setObjectName(action->objectName() + QStringLiteral("Button"));
        // The mnemonic's ampersand would be read out or break up the word, so "Export P&DF…"
        // becomes "Export PDF…" here.
        button->setAccessibleName(QString(action->text()).remove(QLatin1Char('&')));
    }

    reportText_ = new QTextEdit(this);
    reportText_->setObjectName(QStringLiteral("reportText"));
    reportText_->setAccessibleName(QStringLiteral("Report"));
    // Pasted text comes in as plain text, so foreign fonts and colours stay out of the report.
    reportText_->setAcceptRichText(false);
    reportText_->setLineWrapMode(QTextEdit::WidgetWidth);
    // A scroll bar that came and went would change the width the lines wrap at.
    reportText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reportText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the text for the buttons; Ctrl+Tab types a tab character.
    reportText_->setTabChangesFocus(true);
    auto* typeTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), reportText_);
    // The shortcut works only while the text box itself has the focus, so Ctrl+Tab on a button
    // types nothing into the report.
    typeTab->setContext(Qt::WidgetShortcut);
    connect(typeTab, &QShortcut::activated, this, &ReportWindow::typeTab);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(reportText_, 1);

    connect(printAction_, &QAction::triggered, this, &ReportWindow::print);
    connect(exportPdfAction_, &QAction::triggered, this, &ReportWindow::exportPdf);
    connect(exportCsvAction_, &QAction::triggered, this, &ReportWindow::exportCsv);
    connect(exportWorkbookAction_, &QAction::triggered, this, &ReportWindow::exportWorkbook);
    connect(closeAction_, &QAction::triggered, this, &ReportWindow::closeWindow);
    keepControlsReachable(*this, toolBar_);
}

// A spontaneous show comes from the window system, as when a minimised window is restored.
// Rebuilding the text then would throw away what the user has typed.
void ReportWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(prompts_, this, [this] { fillFromProject(); });
}

// Replaces the whole text with a fresh report. The lines are built before the box is cleared, so
// if buildReport throws, the old text is still there.
void ReportWindow::fillFromProject() {
    const std::vector<ReportLine> lines = buildReport(project_, firstZone, lastZone);

    QTextDocument* document = reportText_->document();
    document->setUndoRedoEnabled(false); // the rebuilt text is where undo starts
    reportText_->clear();
    QFont font = reportText_->font();
    font.setPointSize(10);
    document->setDefaultFont(withoutLigatures(font));

    QTextBlockFormat block;
    // Turns points into pixels at the reference resolution: a stop at 36 points would lie at 36 *
    // 96 / 72 = 48.
    block.setTabPositions(
        {QTextOption::Tab(ReportTabStopPoints * ReferenceDpi / 72.0, QTextOption::LeftTab)});
    QTextCursor cursor(document);
    // With undo switched off, the edit block serves to have the document laid out once at the end
    // and not after each line.
    cursor.beginEditBlock();
    bool first = true;
    for (const ReportLine& line : lines) {
        const QTextCharFormat format = toCharFormat(line.format);
        // A cleared document still holds one empty block. The first line takes that block over;
        // inserting a new one for it would leave a blank line at the top of the report.
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(format);
            first = false;
        } else {
            cursor.insertBlock(block, format);
        }
        cursor.insertText(toQString(line.text), format);
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);

    reportText_->moveCursor(QTextCursor::Start);
    reportText_->verticalScrollBar()->setValue(0);
    reportText_->setFocus();
}

PrintJob ReportWindow::job() const {
    PrintJob job;
    job.documentName = toQString(project_.constants.zoneName);
    job.suggestedName =
        suggestedFileName(job.documentName, QStringLiteral("Night Flow Analysis Report"));
    const QTextDocument* document = reportText_->document();
    // The lambda holds a pointer to the box's own document and not a copy, so the job must not
    // outlive the window.
    job.writePages = [document](QPrinter& printer, QPainter& painter) {
        printDocumentPages(*document, printer, painter);
    };
    return job;
}

void ReportWindow::print() {
    guarded(prompts_, this, [this] { printJob(prompts_, this, job()); });
}

void ReportWindow::exportPdf() {
    guarded(prompts_, this, [this] { exportJobToPdf(prompts_, this, job()); });
}

// The report's figures as the engine gives them, one row per zone.
void ReportWindow::exportCsv() {
    guarded(prompts_, this, [this] {
        // The report is built at the moment of export, so a change made to the project since the
        // window was shown is in the file though not yet in the box.
        exportSpreadsheet(prompts_, this, reportExport(buildReport(project_, firstZone, lastZone)),
                          suggestedFileName(toQString(project_.constants.zoneName),
                                            QStringLiteral("Night Flow Analysis Report")),
                          SpreadsheetFormat::Csv);
    });
}

// The table and the suggested name are made as in exportCsv and only the format differs, so a
// change to one belongs in the other.
void ReportWindow::exportWorkbook() {
    guarded(prompts_, this, [this] {
        exportSpreadsheet(prompts_, this, reportExport(buildReport(project_, firstZone, lastZone)),
                          suggestedFileName(toQString(project_.constants.zoneName),
                                            QStringLiteral("Night Flow Analysis Report")),
                          SpreadsheetFormat::Workbook);
    });
}

// Does what the Tab key would do if it didn't move the focus. A selection is replaced by the tab,
// as with typing.
void ReportWindow::typeTab() {
    reportText_->insertPlainText(QStringLiteral("\t"));
}

void ReportWindow::closeWindow() {
    close();
}

} // namespace nivlaro
