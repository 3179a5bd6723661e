#include "analysis/Sensitivity.h"
#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/fmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    nivlaro::Project project;
    nivlaro::QtPrompts prompts;
    nivlaro::RandomGenerator random(nivlaro::RandomGenerator::SeedFromClock());
    nivlaro::TfrmMain window(project, prompts, random);
    window.show();
    return app.exec();
}
