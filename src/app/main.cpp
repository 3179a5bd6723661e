#include "analysis/Sensitivity.h"
#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/dmMain.h"
#include "ui/fmMain.h"
#include "ui/fmSplash.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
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
    void report(const QString& message) {
        if (prompts)
            prompts->showError(activeWindow(), message);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    NivlaroApplication app(argc, argv);
    // The application's title is the start of every caption; a display name would be appended
    // to the captions by some window systems, so none is set.
    app.setApplicationName(QStringLiteral("nivlaro"));
    app.setApplicationVersion(QStringLiteral("4.6"));
    app.setDesktopFileName(QStringLiteral("nivlaro"));
    app.setWindowIcon(nivlaro::TdtmMain::AppIcon());

    // The splash shows and paints before anything else happens; it deletes itself on close,
    // which clears this pointer.
    QPointer<nivlaro::TfrmSplash> frmSplash = new nivlaro::TfrmSplash;
    frmSplash->setAttribute(Qt::WA_DeleteOnClose);
    frmSplash->show();
    frmSplash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    nivlaro::QtPrompts prompts;
    app.prompts = &prompts;
    nivlaro::Project project;
    nivlaro::RandomGenerator random(nivlaro::RandomGenerator::SeedFromClock());
    // The main window first; it creates the other windows in their order.
    nivlaro::TfrmMain frmMain(project, prompts, random);
    // A project file named on the command line (as the desktop passes it) opens instead of
    // the last one.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        frmMain.SetStartupFile(QFileInfo(arguments.at(1)).absoluteFilePath());

    if (frmSplash)
        frmSplash->SetOKToClose(true);
    frmMain.show();
    // Without a window manager to keep it above, the splash must be raised over the main window.
    if (frmSplash)
        frmSplash->raise();
    const int result = QApplication::exec();
    app.prompts = nullptr;
    return result;
}
