#pragma once
// What the window benchmarks share: prompts that nobody answers, and plausible zones.

#include "gui/common/Prompts.h"
#include "model/Project.h"

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <string>

namespace nivlaro::bench {

// Opens no box: the save prompt gets the given answer, every file and print dialog is cancelled,
// and errors are kept for the benchmark to report.
class SilentPrompts : public Prompts {
public:
    explicit SilentPrompts(Answer saveAnswer = Answer::Cancel) : saveAnswer_(saveAnswer) {}
    Answer askSaveChanges(QWidget*) override { return saveAnswer_; }
    QString openFileName(QWidget*, const QString&) override { return {}; }
    QString openBalanceFileName(QWidget*, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&) override { return {}; }
    QString pdfFileName(QWidget*, const QString&) override { return {}; }
    void showError(QWidget*, const QString& message) override { errors << message; }
    void showInformation(QWidget*, const QString&) override {}
    QStringList openZoneFiles(QWidget*, const QString&) override { return {}; }
    QString exportFileName(QWidget*, const QString&, const QString&) override { return {}; }
    int execModal(QDialog& dialog) override { return dialog.result(); }
    void openPrintDialog(QWidget*, std::shared_ptr<QPrinter>,
                         std::function<void(QPrinter&)>) override {}
    QStringList errors;

private:
    Answer saveAnswer_;
};

// Zone i of a large project: every figure varies a little with i.
inline ZoneRecord benchZone(int i) {
    ZoneRecord zone;
    zone.reference = "NF-" + std::to_string(i);
    zone.measureDate = std::to_string(10 + i % 18) + "/0" + std::to_string(1 + i % 9) + "/2016";
    zone.mainsLength = 10 + i % 40;
    zone.connections = 1000 + i % 700;
    zone.properties = 1100 + i % 700;
    zone.population = 3000 + i % 900;
    zone.averageZoneNightPressure = 35 + i % 25;
    zone.measuredMinimumNightFlow = 20 + i % 30;
    zone.unmeteredUsers.push_back({"School", 2, 50.0});
    zone.meteredUsers.push_back({"Dairy", 1.25});
    return zone;
}

// Runs the registered benchmarks inside an application, offscreen unless told otherwise;
// beforeQuit lets go of the windows they shared while the application is still there.
inline int runGuiBenchmarks(
    int argc, char** argv, const std::function<void()>& beforeQuit = [] {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    beforeQuit();
    return 0;
}

} // namespace nivlaro::bench
