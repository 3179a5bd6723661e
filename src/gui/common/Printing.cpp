/*
 * Runs a PrintJob on a printer picked in a dialog or on a PDF file, and offers the painting
 * helpers a job can call for charts, text documents and tables. Both routes end in the
 * two-argument writePages, which owns the painter, runs the job's callback and raises an Error
 * when the printer fails to start or finish. The dialog route runs later, under guarded, because
 * the dialog does not block; the PDF route runs before exportJobToPdf returns, so its Error
 * reaches the caller. The helpers paint on a painter already active on the same printer, whose
 * first page is open from the start.
 */
#include "gui/common/Printing.h"

#include "gui/common/DialogHelpers.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/Prompts.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <QAbstractAxis>
#include <QAbstractTextDocumentLayout>
#include <QChart>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <memory>
#include <vector>

namespace nivlaro {

namespace {

// A printer of any format that has an output file is named by that file, so the error message
// tells where the pages were really headed.
QString targetName(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return printer.outputFileName();
    return printer.printerName();
}

// Only the PDF format gets "write to"; another printer set to print into a file still says "print
// on", followed by the file's name.
[[noreturn]] void fail(const QPrinter& printer) {
    const QString target = targetName(printer);
    if (printer.outputFormat() == QPrinter::PdfFormat)
        throw Error(toStdString(QStringLiteral("Unable to write to %1").arg(target)));
    throw Error(toStdString(QStringLiteral("Unable to print on %1").arg(target)));
}

// An empty name means the person cancelled, and false comes back with no printer set up. An Error
// from writeJob passes through, so true means that the job was written to its end.
bool writeToPdf(Prompts& prompts, QWidget* parent, const PrintJob& job) {
    const QString name = prompts.pdfFileName(parent, job.suggestedName + QStringLiteral(".pdf"));
    if (name.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(name);
    writeJob(printer, job);
    return true;
}

// On the printer as it is set up, orientation and all.
void writePages(QPrinter& printer, const PrintJob& job) {
    // Name and creator are set before begin, which opens the document they belong to.
    printer.setDocName(job.documentName);
    printer.setCreator(QStringLiteral("Nivlaro"));
    QPainter painter;
    if (!painter.begin(&printer))
        fail(printer);
    try {
        job.writePages(printer, painter);
    } catch (...) {
        // The abort has to come before end, which would finish the job as if it were complete. The
        // bare throw passes on the callback's own exception unchanged.
        printer.abort();
        painter.end();
        throw;
    }
    // Ending the painter completes the output, so a failure may show only here, in the result of
    // end or in the printer's state.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        fail(printer);
}

// A chart holds a separate font for each of these texts, so each is read, changed and set back,
// which keeps its family and size.
void dropLigatures(QChart& chart) {
    chart.setTitleFont(withoutLigatures(chart.titleFont()));
    chart.legend()->setFont(withoutLigatures(chart.legend()->font()));
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setTitleFont(withoutLigatures(axis->titleFont()));
        axis->setLabelsFont(withoutLigatures(axis->labelsFont()));
    }
}

} // namespace

QFont withoutLigatures(QFont font) {
    // The flag is added to the strategy already there, so other preferences of the font survive.
    // The font came by value, so the caller's own stays as it was.
    font.setStyleStrategy(
        static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

void startNewPage(QPrinter& printer) {
    if (!printer.newPage())
        fail(printer);
}

void writeJob(QPrinter& printer, const PrintJob& job) {
    const QPageLayout::Orientation previous = printer.pageLayout().orientation();
    // The printer's own orientation comes back whichever way the job ends.
    struct Restore {
        QPrinter& printer;
        QPageLayout::Orientation orientation;
        // Runs on a normal return and while an exception unwinds, in both cases after writePages
        // has finished with its painter.
        ~Restore() { printer.setPageOrientation(orientation); }
    } restore{printer, previous};
    // Set before the painter begins, so that the first page already has the orientation and the
    // callback reads the matching width and height.
    printer.setPageOrientation(job.orientation);
    writePages(printer, job);
}

void printJob(Prompts& prompts, QWidget* parent, PrintJob job) {
    // Shared because the dialog is still open when this function returns. The callback also holds
    // prompts by reference, so prompts has to outlive the dialog.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(job.documentName);
    printer->setPageOrientation(job.orientation);
    // The window may be gone by the time the dialog is answered.
    const QPointer<QWidget> window(parent);
    prompts.openPrintDialog(parent, printer,
                            [&prompts, window, job = std::move(job)](QPrinter& chosen) {
                                // writePages is called directly, since writeJob would put the
                                // job's orientation over the one chosen in the dialog. This runs
                                // from the dialog's answer, when no caller of printJob is left to
                                // catch an Error, hence guarded.
                                guarded(prompts, window, [&] { writePages(chosen, job); });
                            });
}

bool exportJobToPdf(Prompts& prompts, QWidget* parent, const PrintJob& job) {
    return writeToPdf(prompts, parent, job);
}

void drawChart(QPainter& painter, QChart* chart, const QRectF& target, QSizeF screenSize) {
    // The scene deletes the chart when this function returns, so the caller must not use its
    // pointer afterwards.
    QGraphicsScene scene; // owns the chart from here
    scene.addItem(chart);
    dropLigatures(*chart);
    // Each side gets a minimum, so a chart with no size yet, 0 x 0, becomes 200 x 150 and the
    // divisions below have no zero in them.
    screenSize = screenSize.expandedTo(QSizeF(200, 150));
    // One side only ever grows. A chart of 800 x 600 for a target of 2000 x 1000 (aspect 2)
    // becomes 1200 x 600; for a target of 1000 x 1000 it becomes 800 x 800. The target's height
    // must not be zero.
    const qreal aspect = target.width() / target.height();
    if (screenSize.width() / screenSize.height() < aspect)
        screenSize.setWidth(screenSize.height() * aspect);
    else
        screenSize.setHeight(screenSize.width() / aspect);
    const QRectF source(QPointF(0, 0), screenSize);
    chart->setGeometry(source);
    // The chart lays out its axes and series on a posted request; it is needed now.
    chart->layout()->activate();
    QCoreApplication::sendPostedEvents();
    scene.setSceneRect(source);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Ignoring the aspect ratio distorts nothing, because source already has the target's
    // proportions: 1200 x 600 into 2000 x 1000 scales both ways by the same factor.
    scene.render(&painter, target, source, Qt::IgnoreAspectRatio);
    painter.restore();
}

QString suggestedFileName(const QString& zoneName, const QString& fallback) {
    QString name = zoneName;
    // Each character that file names can't hold on common systems becomes one underscore: "A/B: 1"
    // gives "A_B_ 1". Control characters go too, so the trimming below removes little but blanks,
    // and a name of "/" gives "_" rather than the fallback.
    name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])")),
                 QStringLiteral("_"));
    name = name.trimmed();
    return name.isEmpty() ? fallback : name;
}

void printDocumentPages(const QTextDocument& document, QPrinter& printer, QPainter& painter) {
    // The changes below go to a clone, so the caller's document keeps its fonts, layout and page
    // size.
    std::unique_ptr<QTextDocument> copy(document.clone());
    // Text the user typed or pasted carries no format of ours: none of it prints ligatures.
    QTextCursor all(copy.get());
    all.select(QTextCursor::Document);
    QTextCharFormat noLigatures;
    noLigatures.setFontStyleStrategy(QFont::PreferNoShaping);
    // Merging changes just this one property, so bold text, sizes and colours stay as they are.
    all.mergeCharFormat(noLigatures);
    copy->setDefaultFont(withoutLigatures(copy->defaultFont()));
    // The layout has to measure text at the printer's resolution before the page size is set and
    // the pages are counted, or the breaks would fall in the wrong places.
    copy->documentLayout()->setPaintDevice(&printer);
    const QSizeF page(printer.width(), printer.height());
    copy->setPageSize(page);
    const int pages = copy->pageCount();
    QAbstractTextDocumentLayout::PaintContext context;
    // The default palette follows the desktop, where a dark theme would give light text on white
    // paper.
    context.palette.setColor(QPalette::Text, Qt::black);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            startNewPage(printer);
        painter.save();
        // The document is one tall strip, and page i is the part starting at i times the page
        // height. With a height of 1000, page index 2 is moved up by 2000 and clipped to 2000 to
        // 3000, so its neighbours don't show. The clip is set after the move and so counts in the
        // document's coordinates.
        painter.translate(0, -i * page.height());
        context.clip = QRectF(QPointF(0, i * page.height()), page);
        painter.setClipRect(context.clip);
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

void writeTablePages(const QString& title, const QList<QStringList>& rows, QPrinter& printer,
                     QPainter& painter) {
    QFont font = withoutLigatures(QFont(QStringLiteral("Segoe UI")));
    QFont bold = font;
    bold.setBold(true);
    // One width for each column of the longest row, so a row with more cells than the headings
    // still has a width for each cell.
    std::vector<int> widths;
    int gap = 0;
    const int pageWidth = printer.width();
    // The widths at a size; the text gets smaller, down to 5 points, until the rows fit.
    const auto measure = [&](qreal points) {
        font.setPointSizeF(points);
        bold.setPointSizeF(points);
        const QFontMetrics metrics(font, &printer);
        const QFontMetrics boldMetrics(bold, &printer);
        gap = metrics.horizontalAdvance(QStringLiteral("  "));
        widths.clear();
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                // Columns are visited in order, so a single push is enough to make room for c.
                if (c >= static_cast<int>(widths.size()))
                    widths.push_back(0);
                int width = 0;
                if (r == 0) {
                    // A heading may wrap at a blank or after a slash ("m³/km/day/year").
                    QString heading = rows[r][c];
                    // The added blank splits "m³/km/day/year" into "m³/", "km/", "day/" and
                    // "year", and the widest of these counts.
                    heading.replace(QLatin1Char('/'), QStringLiteral("/ "));
                    for (const QString& word : heading.split(QLatin1Char(' ')))
                        width = std::max(width, boldMetrics.horizontalAdvance(word));
                } else {
                    // A little over the advance, which eliding measures more finely.
                    width = metrics.horizontalAdvance(rows[r][c]) + gap / 4;
                }
                widths[static_cast<std::size_t>(c)] =
                    std::max(widths[static_cast<std::size_t>(c)], width);
            }
        int total = 0;
        for (int width : widths)
            total += width + gap;
        return total;
    };
    int total = 0;
    // Tries 7, 6.5, 6, 5.5 and 5 points. measure leaves font, bold, gap and widths at the last
    // size tried, and the drawing below relies on them.
    for (qreal points = 7; points >= 5; points -= 0.5) {
        total = measure(points);
        if (total <= pageWidth)
            break;
    }
    // Narrowed evenly when even the smallest text is too wide.
    if (total > pageWidth)
        for (int& width : widths)
            width = width * pageWidth / total;
    const QFontMetrics boldMetrics(bold, &printer);
    // Multiplied before dividing, because 6 / 5 alone is 1 in whole numbers: a height of 50 gives
    // 60.
    const int lineHeight = boldMetrics.height() * 6 / 5;
    // Measured after any narrowing, since a narrower column wraps its heading over more lines. The
    // tallest heading sets the height for the whole row.
    int headingHeight = lineHeight;
    if (!rows.isEmpty())
        for (int c = 0; c < rows[0].size(); ++c)
            headingHeight = std::max(
                headingHeight,
                boldMetrics
                    .boundingRect(QRect(0, 0, widths[static_cast<std::size_t>(c)], 10 * lineHeight),
                                  Qt::TextWordWrap, rows[0][c])
                    .height());
    // The wrap flag marks the heading row, whose text is drawn whole; other cells are cut with an
    // ellipsis at their column's width. The metrics must be the printer's, as the widths are.
    const auto drawRow = [&](const QStringList& row, int y, const QFont& f, int height, int flags) {
        painter.setFont(f);
        int x = 0;
        for (int c = 0; c < row.size(); ++c) {
            const int width = widths[static_cast<std::size_t>(c)];
            const QString text =
                flags & Qt::TextWordWrap
                    ? row[c]
                    : QFontMetrics(f, &printer).elidedText(row[c], Qt::ElideRight, width);
            painter.drawText(QRect(x, y, width, height), flags, text);
            x += width + gap;
        }
    };
    int y = 0;
    // Draws the top of a page that is already open and leaves y at the first row below the
    // headings. With lines of 60 and headings of 120, the headings start at 120 and the rows at
    // 240.
    const auto startPage = [&] {
        painter.setFont(bold);
        painter.drawText(QRect(0, 0, pageWidth, lineHeight), Qt::AlignLeft, title);
        y = lineHeight * 2;
        if (!rows.isEmpty())
            drawRow(rows[0], y, bold, headingHeight,
                    Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap);
        y += headingHeight;
    };
    painter.setPen(Qt::black);
    startPage();
    for (int r = 1; r < rows.size(); ++r) {
        // A row is never split between pages: on a height of 1000 with lines of 60, a row at 940
        // just fits and one at 941 moves to the next page.
        if (y + lineHeight > printer.height()) {
            startNewPage(printer);
            startPage();
        }
        drawRow(rows[r], y, font, lineHeight, Qt::AlignLeft | Qt::AlignVCenter);
        y += lineHeight;
    }
}

} // namespace nivlaro
