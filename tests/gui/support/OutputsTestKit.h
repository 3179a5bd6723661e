#pragma once
// Projects and PDF readers shared by the report, graph and sensitivity window tests.

#include "model/Project.h"
#include "model/uGlobals.h"
#include "support/ScriptedPrompts.h"

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace nivlaro::test {

// A zone with plausible inputs; the results come from CalculateAll.
inline ZoneRec SampleZone(const std::string& reference, const std::string& date, double aznp,
                          double nightFlow) {
    ZoneRec zone;
    zone.NightFlowReference = reference;
    zone.MeasureDate = date;
    zone.MainsLength = 12.5;
    zone.NumConnections = 1500;
    zone.NumProperties = 1600;
    zone.Population = 4000;
    zone.AZNP = aznp;
    zone.MeasuredMinNF = nightFlow;
    zone.UnMetered.push_back({"School", 2, 50.0});
    zone.Metered.push_back({"Dairy", 1.25});
    return zone;
}

inline void SetZones(Project& project, std::vector<ZoneRec> zones) {
    project.Zones = std::move(zones);
    CalculateAll(project);
    project.CurrentZone = 0;
}

// What each output window test starts from: a new project named Riverside, prompts with
// nothing scripted, and a folder for the files the test writes.
struct OutputsFixture {
    Project project;
    ScriptedPrompts prompts;
    QTemporaryDir dir;

    void ResetFixture() {
        project.NewProject();
        project.Constants.ZoneName = "Riverside";
        prompts = ScriptedPrompts{};
    }
};

inline QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString PdfText(const QString& file) {
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// A field of pdfinfo ("Pages", "Title", "Page size").
inline QString PdfInfo(const QString& file, const QString& field) {
    const QString info = Run(QStringLiteral("pdfinfo"), {file});
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

// Whether every needle occurs in text, in the order given.
inline bool InOrder(const QString& text, const QStringList& needles) {
    qsizetype from = 0;
    for (const QString& needle : needles) {
        from = text.indexOf(needle, from);
        if (from < 0)
            return false;
        from += needle.size();
    }
    return true;
}

// Every text the chart draws (title, axis titles and labels, legend), as laid out on its scene.
inline QStringList ChartTexts(const QChart* chart) {
    QStringList texts;
    if (!chart->scene())
        return texts;
    for (const QGraphicsItem* item : chart->scene()->items()) {
        if (!item->isVisible())
            continue;
        if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item))
            texts << text->toPlainText();
        else if (const auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
            texts << simple->text();
    }
    return texts;
}

} // namespace nivlaro::test
