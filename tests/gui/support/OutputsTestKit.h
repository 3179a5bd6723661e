#pragma once
// Projects and PDF readers shared by the report, graph and sensitivity window tests.

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/Project.h"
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

// A zone with plausible inputs; the results come from calculateAll.
inline ZoneRecord sampleZone(const std::string& reference, const std::string& date, double aznp,
                             double nightFlow) {
    ZoneRecord zone;
    zone.reference = reference;
    zone.measureDate = date;
    zone.mainsLength = 12.5;
    zone.connections = 1500;
    zone.properties = 1600;
    zone.population = 4000;
    zone.averageZoneNightPressure = aznp;
    zone.measuredMinimumNightFlow = nightFlow;
    zone.unmeteredUsers.push_back({"School", 2, 50.0});
    zone.meteredUsers.push_back({"Dairy", 1.25});
    return zone;
}

inline void setZones(Project& project, std::vector<ZoneRecord> zones) {
    project.zones = std::move(zones);
    calculateAll(project);
    project.currentZone = 0;
}

// What each output window test starts from: a new project named Riverside, prompts with
// nothing scripted, and a folder for the files the test writes.
struct OutputsFixture {
    Project project;
    ScriptedPrompts prompts;
    QTemporaryDir dir;

    void resetFixture() {
        project.reset();
        project.constants.zoneName = "Riverside";
        prompts = ScriptedPrompts{};
    }
};

inline QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pdfText(const QString& file) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// A field of pdfinfo ("Pages", "Title", "Page size").
inline QString pdfInfo(const QString& file, const QString& field) {
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

// Whether every needle occurs in text, in the order given.
inline bool inOrder(const QString& text, const QStringList& needles) {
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
inline QStringList chartTexts(const QChart* chart) {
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
