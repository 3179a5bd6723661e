#pragma once
// A main window on a new project, its settings and executable in a folder of its own, shown.

#include "analysis/Sensitivity.h"
#include "gui/main/MainWindow.h"
#include "model/Project.h"
#include "support/ScriptedPrompts.h"

#include <QString>
#include <QTemporaryDir>

namespace nivlaro::test {

struct MainWindowKit {
    QTemporaryDir dir;
    Project project;
    ScriptedPrompts prompts;
    RandomGenerator random{1};
    MainWindow window{project, prompts, random};

    // With a startup file, the window opens that project as it starts.
    explicit MainWindowKit(const QString& startupFile = {}) {
        window.setExecutablePath(dir.filePath("nivlaro"));
        window.setConfigFolder(dir.filePath("config"));
        if (!startupFile.isEmpty())
            window.setStartupFile(startupFile);
        window.setSplashTicks([] { return qint64(0); });
        window.show();
    }
};

} // namespace nivlaro::test
