#include "gui/common/Printing.h"

#include "gui/common/DialogHelpers.h"
#include "gui/common/Prompts.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <QAbstractAxis>
#include <QAbstractTextDocumentLayout>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace nivlaro {

namespace {

QString targetName(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return printer.outputFileName();
    return printer.printerName();
}

[[noreturn]] void fail(const QPrinter& printer) {
    const QString target = targetName(printer);
    if (printer.outputFormat() == QPrinter::PdfFormat)
        throw Error(toStdString(QStringLiteral("Unable to write to %1").arg(target)));
    throw Error(toStdString(QStringLiteral("Unable to print on %1").arg(target)));
}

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
        ~Restore() { printer.setPageOrientation(orientation); }
    } restore{printer, previous};

    printer.setDocName(job.documentName);
    printer.setCreator(QStringLiteral("Nivlaro"));
    printer.setPageOrientation(job.orientation);
    QPainter painter;
    if (!painter.begin(&printer))
        fail(printer);
    try {
        job.writePages(printer, painter);
    } catch (...) {
        printer.abort();
        painter.end();
        throw;
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        fail(printer);
}

bool printJobToDefault(Prompts& prompts, QWidget* parent, const PrintJob& job) {
    std::unique_ptr<QPrinter> printer = prompts.defaultPrinter();
    if (!printer)
        return writeToPdf(prompts, parent, job);
    writeJob(*printer, job);
    return true;
}

bool exportJobToPdf(Prompts& prompts, QWidget* parent, const PrintJob& job) {
    return writeToPdf(prompts, parent, job);
}

void drawChart(QPainter& painter, QChart* chart, const QRectF& target, QSizeF screenSize) {
    QGraphicsScene scene; // owns the chart from here
    scene.addItem(chart);
    dropLigatures(*chart);
    screenSize = screenSize.expandedTo(QSizeF(200, 150));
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

QString suggestedFileName(const QString& zoneName, const QString& fallback) {
    QString name = zoneName;
    name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])")),
                 QStringLiteral("_"));
    name = name.trimmed();
    return name.isEmpty() ? fallback : name;
}

void printDocumentPages(const QTextDocument& document, QPrinter& printer, QPainter& painter) {
    std::unique_ptr<QTextDocument> copy(document.clone());
    // Text the user typed or pasted carries no format of ours: none of it prints ligatures.
    QTextCursor all(copy.get());
    all.select(QTextCursor::Document);
    QTextCharFormat noLigatures;
    noLigatures.setFontStyleStrategy(QFont::PreferNoShaping);
    all.mergeCharFormat(noLigatures);
    copy->setDefaultFont(withoutLigatures(copy->defaultFont()));
    copy->documentLayout()->setPaintDevice(&printer);
    const QSizeF page(printer.width(), printer.height());
    copy->setPageSize(page);
    const int pages = copy->pageCount();
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            startNewPage(printer);
        painter.save();
        painter.translate(0, -i * page.height());
        context.clip = QRectF(QPointF(0, i * page.height()), page);
        painter.setClipRect(context.clip);
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

} // namespace nivlaro
