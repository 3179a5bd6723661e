#pragma once
// The one print path of every window: the print dialog first, or a PDF that the user names for
// "Export PDF...".

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>

class QChart;
class QFont;
class QPainter;
class QPrinter;
class QTextDocument;
class QWidget;

namespace nivlaro {

class Prompts;

struct PrintJob {
    QString documentName;  // the job's document name
    QString suggestedName; // offered when a PDF name is asked for, without ".pdf"
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Draws every page on a painter already active on the printer; calls printer.newPage()
    // between pages.
    std::function<void(QPrinter& printer, QPainter& painter)> writePages;
};

// Print: opens the print dialog, set to the job's orientation, and returns at once; the pages
// are written on the printer chosen there once it is accepted, nothing when it is cancelled. A
// printer or file that fails reaches the error box.
void printJob(Prompts& prompts, QWidget* parent, PrintJob job);
// "Export PDF...": asks for a PDF name. Returns whether pages were written; raises an Error
// with a clear message when the file fails.
bool exportJobToPdf(Prompts& prompts, QWidget* parent, const PrintJob& job);
// Starts the next page of a job; raises when the printer refuses.
void startNewPage(QPrinter& printer);
// Writes the job on a given printer, which gets the job's orientation for the job only.
void writeJob(QPrinter& printer, const PrintJob& job);

// Draws a chart (taking it over) into target: laid out afresh at its on-screen size widened or
// heightened to the target's proportions, so its text keeps the on-screen scale, then scaled
// to fill the target. Every text of the chart is drawn without ligatures.
void drawChart(QPainter& painter, QChart* chart, const QRectF& target, QSizeF screenSize);

// The font without ligatures or other optional shaping, so that a printed or exported text
// reads and searches as the letters typed ("ff", not one ligature glyph).
QFont withoutLigatures(QFont font);

// zoneName, made fit for a file name; fallback when that leaves nothing.
QString suggestedFileName(const QString& zoneName, const QString& fallback);

// Lays out a copy of the document on the printer's printable area and draws every page,
// without ligatures.
void printDocumentPages(const QTextDocument& document, QPrinter& printer, QPainter& painter);

// The rows as a simple grid on pages: the title, the first row as headings on every page
// (wrapped at their blanks), columns as wide as their widest text or heading word; the text
// gets smaller, down to 5 points, until the rows fit, and is narrowed evenly below that.
void writeTablePages(const QString& title, const QList<QStringList>& rows, QPrinter& printer,
                     QPainter& painter);

} // namespace nivlaro
