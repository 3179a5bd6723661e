#include "analysis/Sensitivity.h"
#include "gui/common/QtPrompts.h"
#include "gui/main/CommandIcons.h"
#include "gui/main/CommandLine.h"
#include "gui/main/MainWindow.h"
#include "gui/main/SplashScreen.h"
#include "model/Project.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <cstdio>
#include <exception>

namespace {

// The last guard: anything a handler let escape is shown in the error box instead of
// crossing the event loop.
class NivlaroApplication : public QApplication {
public:
    using QApplication::QApplication;
    nivlaro::Prompts* prompts = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            report(QString::fromStdString(e.what()));
        } catch (...) {
            report(QStringLiteral("Unexpected error"));
        }
        return false;
    }

private:
    void report(const QString& message) const {
        if (prompts)
            prompts->showError(activeWindow(), message);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    // Before any window: --help and --version work without a display, and a mistyped option
    // never opens the program (nor becomes the last project).
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    const nivlaro::StartOptions options = nivlaro::parseCommandLine(rawArguments);
    switch (options.outcome) {
    case nivlaro::StartOptions::Outcome::PrintHelp:
    case nivlaro::StartOptions::Outcome::PrintVersion:
        std::fputs(options.text.toLocal8Bit().constData(), stdout);
        return 0;
    case nivlaro::StartOptions::Outcome::UsageError:
        std::fputs(options.text.toLocal8Bit().constData(), stderr);
        return nivlaro::UsageExitCode;
    case nivlaro::StartOptions::Outcome::Start:
        break;
    }

    NivlaroApplication app(argc, argv);
    // The application's title is the start of every caption; a display name would be appended
    // to the captions by some window systems, so none is set.
    app.setApplicationName(QStringLiteral("nivlaro"));
    app.setApplicationVersion(QString::fromLatin1(nivlaro::ProgramVersion));
    app.setDesktopFileName(QStringLiteral("nivlaro"));
    app.setWindowIcon(nivlaro::CommandIcons::appIcon());

    // The splash shows and paints before anything else happens; it deletes itself on close,
    // which clears this pointer.
    QPointer<nivlaro::SplashScreen> frmSplash = new nivlaro::SplashScreen;
    frmSplash->setAttribute(Qt::WA_DeleteOnClose);
    frmSplash->show();
    frmSplash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    nivlaro::QtPrompts prompts;
    app.prompts = &prompts;
    nivlaro::Project project;
    nivlaro::RandomGenerator random(nivlaro::RandomGenerator::seedFromClock());
    // The main window first; it creates the other windows in their order.
    nivlaro::MainWindow frmMain(project, prompts, random);
    // A project file named on the command line (as the desktop passes it) opens instead of
    // the last one.
    if (!options.projectFile.isEmpty())
        frmMain.setStartupFile(QFileInfo(options.projectFile).absoluteFilePath());

    if (frmSplash)
        frmSplash->setOkToClose(true);
    frmMain.show();
    // Without a window manager to keep it above, the splash must be raised over the main window.
    if (frmSplash)
        frmSplash->raise();
    const int result = QApplication::exec();
    app.prompts = nullptr;
    return result;
}
