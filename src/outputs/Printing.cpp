/*
 * Sends a print job to a printer or a PDF file and draws charts onto its pages. Both ways end in
 * WriteJob, which sets up the printer, lets the job's own callback paint the pages and turns a
 * failure into an Error naming the target. The result is false only when no PDF file name was
 * given; failures are thrown instead.
 */
#include "outputs/Printing.h"

#include "model/uGlobals.h"
#include "ui/Prompts.h"
#include "ui/uiCommon.h"

#include <QAbstractAxis>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

namespace nivlaro {

namespace {

// A printer that prints to a file is named by that file, otherwise by its own name.
QString TargetName(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return printer.outputFileName();
    return printer.printerName();
}

[[noreturn]] void Fail(const QPrinter& printer) {
    const QString target = TargetName(printer);
    if (printer.outputFormat() == QPrinter::PdfFormat)
        throw Error(S(QStringLiteral("Unable to write to %1").arg(target)));
    throw Error(S(QStringLiteral("Unable to print on %1").arg(target)));
}

bool WriteToPdf(Prompts& prompts, QWidget* parent, const PrintJob& job) {
    const QString name = prompts.pdfFileName(parent, job.SuggestedName + QStringLiteral(".pdf"));
    // An empty name means no file was chosen: nothing is written and no error is raised.
    if (name.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(name);
    WriteJob(printer, job);
    return true;
}

// The title, the legend and each axis keep fonts of their own, so each must be changed separately.
void DropLigatures(QChart& chart) {
    chart.setTitleFont(withoutLigatures(chart.titleFont()));
    chart.legend()->setFont(withoutLigatures(chart.legend()->font()));
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setTitleFont(withoutLigatures(axis->titleFont()));
        axis->setLabelsFont(withoutLigatures(axis->labelsFont()));
    }
}

} // namespace

QFont withoutLigatures(QFont font) {
    // The flag is added to the strategy already set, so the font's other preferences survive.
    font.setStyleStrategy(
        static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

// For use inside WritePages: the error it throws passes through WriteJob, which aborts the job.
void StartNewPage(QPrinter& printer) {
    if (!printer.newPage())
        Fail(printer);
}

void WriteJob(QPrinter& printer, const PrintJob& job) {
    const QPageLayout::Orientation previous = printer.pageLayout().orientation();
    // The printer's own orientation comes back whichever way the job ends.
    struct Restore {
        QPrinter& printer;
        QPageLayout::Orientation orientation;
        ~Restore() { printer.setPageOrientation(orientation); }
    } restore{printer, previous};

    printer.setDocName(job.Title);
    printer.setCreator(QStringLiteral("Nivlaro"));
    // Set before the painter begins, since the page layout must be settled by then.
    printer.setPageOrientation(job.Orientation);
    // Declared after restore and so destroyed before it: the painter has let go of the printer
    // when the orientation is put back.
    QPainter painter;
    if (!painter.begin(&printer))
        Fail(printer);
    try {
        job.WritePages(printer, painter);
    } catch (...) {
        // The job is aborted while the painter is still active, so that ending it doesn't finish a
        // half-written job.
        printer.abort();
        painter.end();
        throw;
    }
    // Some failures show only when the last output is flushed, so both the end and the printer's
    // state are checked.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        Fail(printer);
}

bool PrintJobToDefault(Prompts& prompts, QWidget* parent, const PrintJob& job) {
    std::unique_ptr<QPrinter> printer = prompts.defaultPrinter();
    // Without a default printer the job becomes a PDF, and the user is asked for its name.
    if (!printer)
        return WriteToPdf(prompts, parent, job);
    WriteJob(*printer, job);
    return true;
}

bool ExportJobToPdf(Prompts& prompts, QWidget* parent, const PrintJob& job) {
    return WriteToPdf(prompts, parent, job);
}

void DrawChart(QPainter& painter, QChart* chart, const QRectF& target, QSizeF screenSize) {
    QGraphicsScene scene; // owns the chart from here
    scene.addItem(chart);
    DropLigatures(*chart);
    screenSize = screenSize.expandedTo(QSizeF(200, 150));
    // The shorter side is stretched to the target's shape, never cut: for a 3000 by 2000 target,
    // 600 by 300 becomes 600 by 400, and 600 by 500 becomes 750 by 500. Text thus keeps its
    // proportions when scaled.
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
    scene.render(&painter, target, source, Qt::IgnoreAspectRatio);
    painter.restore();
}

QString SuggestedFileName(const QString& zoneName, const QString& fallback) {
    QString name = zoneName;
    // Characters that file systems refuse become underscores before the trim, so "Zone 3/4 " gives
    // "Zone 3_4". Only a name that is empty or all spaces takes the fallback.
    name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])")),
                 QStringLiteral("_"));
    name = name.trimmed();
    return name.isEmpty() ? fallback : name;
}

} // namespace nivlaro
