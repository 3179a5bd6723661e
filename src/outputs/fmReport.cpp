/*
 * Shows the report lines built for Start to Finish in an editable text box and prints or exports
 * whatever the box holds at that moment, edits included. Start and Finish must be set before the
 * dialog is shown, because showing it is what builds the text. Each new show builds it again and
 * drops earlier edits. Both outputs go through Job to WriteDocumentPages, which paginates a copy,
 * so the document on screen keeps its own layout.
 */
#include "outputs/fmReport.h"

#include "analysis/Report.h"
#include "outputs/Printing.h"
#include "ui/Guard.h"
#include "ui/uiCommon.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace nivlaro {

namespace {

// Tab positions are given at the layout's reference resolution of 96 pixels per inch.
constexpr qreal ReferenceDpi = 96.0;

QTextCharFormat ToCharFormat(const CharFormat& format) {
    QTextCharFormat result;
    result.setFontPointSize(format.PointSize);
    result.setFontWeight(format.Bold ? QFont::Bold : QFont::Normal);
    result.setForeground(QColor(format.Red, format.Green, format.Blue));
    // Printed and exported text must read as typed: no ligature glyphs.
    result.setFontStyleStrategy(QFont::PreferNoShaping);
    return result;
}

// The action is added to the owner as well as to the tool bar, so its shortcut belongs to the
// whole dialog. The owner also deletes it.
QAction* MakeAction(QWidget* owner, const QString& name, const QString& text,
                    const QString& iconName, const QKeySequence& shortcut = {}) {
    auto* action = new QAction(QIcon::fromTheme(iconName), text, owner);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    owner->addAction(action);
    return action;
}

} // namespace

TfrmReport::TfrmReport(Project& project, Prompts& prompts, QWidget* parent)
    : QDialog(parent), project_(project), prompts_(prompts) {
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Night Flow Analysis Report"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    resize(528, 337);

    actPrint = MakeAction(this, QStringLiteral("actPrint"), QStringLiteral("&Print"),
                          QStringLiteral("document-print"), QKeySequence::Print);
    actPrint->setIconText(QStringLiteral("Print"));
    actExportPdf = MakeAction(this, QStringLiteral("actExportPdf"), QStringLiteral("Export PDF…"),
                              QStringLiteral("document-export"));
    actClose = MakeAction(this, QStringLiteral("actClose"), QStringLiteral("&Close"),
                          QStringLiteral("window-close"));
    actClose->setIconText(QStringLiteral("Close"));

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setAccessibleName(QStringLiteral("Report tools"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar->addAction(actPrint);
    ToolBar->addAction(actExportPdf);
    ToolBar->addSeparator();
    ToolBar->addAction(actClose);

    ReportRichEdit = new QTextEdit(this);
    ReportRichEdit->setObjectName(QStringLiteral("ReportRichEdit"));
    ReportRichEdit->setAccessibleName(QStringLiteral("Report"));
    // Pasted text comes in plain, so it cannot bring foreign fonts or pictures into the report.
    ReportRichEdit->setAcceptRichText(false);
    ReportRichEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    // A permanent scroll bar keeps the text width, and so the line breaks, the same whether or not
    // the text fills the box.
    ReportRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReportRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(ReportRichEdit, 1);

    connect(actPrint, &QAction::triggered, this, &TfrmReport::actPrintExecute);
    connect(actExportPdf, &QAction::triggered, this, &TfrmReport::actExportPdfExecute);
    connect(actClose, &QAction::triggered, this, &TfrmReport::actCloseExecute);
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. Rebuilding then would throw away what the user has typed.
void TfrmReport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded(prompts_, this, [this] { FormShow(); });
}

// The lines are built before the box is cleared, so if BuildReport throws, the old text is still
// there.
void TfrmReport::FormShow() {
    const std::vector<ReportLine> lines = BuildReport(project_, Start, Finish);

    QTextDocument* document = ReportRichEdit->document();
    document->setUndoRedoEnabled(false); // the rebuilt text is where undo starts
    ReportRichEdit->clear();
    QFont font = ReportRichEdit->font();
    font.setPointSize(10);
    document->setDefaultFont(withoutLigatures(font));

    QTextBlockFormat block;
    // The tab stop is kept in points, 72 to the inch, and Qt wants it at 96: a stop at 36 points
    // would become 48.
    block.setTabPositions(
        {QTextOption::Tab(ReportTabStopPoints * ReferenceDpi / 72.0, QTextOption::LeftTab)});
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    bool first = true;
    for (const ReportLine& line : lines) {
        const QTextCharFormat format = ToCharFormat(line.Format);
        // A cleared document still holds one empty block. The first line takes it over, since
        // inserting a block for it would leave a blank line at the top.
        if (first) {
            cursor.setBlockFormat(block);
            // The block's own character format gives an empty line the height of its format too.
            cursor.setBlockCharFormat(format);
            first = false;
        } else {
            cursor.insertBlock(block, format);
        }
        cursor.insertText(Q(line.Text), format);
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);

    ReportRichEdit->moveCursor(QTextCursor::Start);
    ReportRichEdit->verticalScrollBar()->setValue(0);
    ReportRichEdit->setFocus();
}

// The painter must already be active on the printer's first page; a new page is started only
// before the second and later ones.
void TfrmReport::WriteDocumentPages(const QTextDocument& document, QPrinter& printer,
                                    QPainter& painter) {
    std::unique_ptr<QTextDocument> copy(document.clone());
    // Text the user typed or pasted carries no format of ours: none of it prints ligatures.
    QTextCursor all(copy.get());
    all.select(QTextCursor::Document);
    QTextCharFormat noLigatures;
    noLigatures.setFontStyleStrategy(QFont::PreferNoShaping);
    // Merging changes only the style strategy and leaves sizes, weights and colours alone.
    all.mergeCharFormat(noLigatures);
    copy->setDefaultFont(withoutLigatures(copy->defaultFont()));
    // The printer's resolution must be set before the pages are counted, or the text would be
    // measured for the screen and break in other places.
    copy->documentLayout()->setPaintDevice(&printer);
    const QSizeF page(printer.width(), printer.height());
    copy->setPageSize(page);
    const int pages = copy->pageCount();
    QAbstractTextDocumentLayout::PaintContext context;
    // Text without a colour of its own would otherwise take the palette's, which can be light on a
    // dark desktop.
    context.palette.setColor(QPalette::Text, Qt::black);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            StartNewPage(printer);
        painter.save();
        // The layout is one tall strip of pages. With a page height of 1000, page index 2 is moved
        // up by 2000, so the strip from 2000 to 3000 lands on the paper. The clip is set after the
        // move and is therefore in document coordinates. Save and restore keep the moves from
        // adding up.
        painter.translate(0, -i * page.height());
        context.clip = QRectF(QPointF(0, i * page.height()), page);
        painter.setClipRect(context.clip);
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

// The job keeps a pointer to the live document, not its text, so it must run while the dialog
// exists and prints the text as it is at that time.
PrintJob TfrmReport::Job() const {
    PrintJob job;
    job.Title = Q(project_.Constants.ZoneName);
    job.SuggestedName = SuggestedFileName(job.Title, QStringLiteral("Night Flow Analysis Report"));
    const QTextDocument* document = ReportRichEdit->document();
    job.WritePages = [document](QPrinter& printer, QPainter& painter) {
        WriteDocumentPages(*document, printer, painter);
    };
    return job;
}

void TfrmReport::actPrintExecute() {
    Guarded(prompts_, this, [this] { PrintJobToDefault(prompts_, this, Job()); });
}

void TfrmReport::actExportPdfExecute() {
    Guarded(prompts_, this, [this] { ExportJobToPdf(prompts_, this, Job()); });
}

void TfrmReport::actCloseExecute() {
    close();
}

} // namespace nivlaro
