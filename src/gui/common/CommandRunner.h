#pragma once
// How a window runs its commands: each one after the event that asked for it has returned
// (so that nobody who triggers a command waits on the window it opens), inside the error
// guard. While a command has a modal window open, further commands asked for are dropped, as
// the blocked window would drop their clicks.

#include "gui/common/ErrorGuard.h"

#include <QAction>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <utility>

namespace nivlaro {

class CommandRunner {
public:
    CommandRunner(Prompts& prompts, QWidget* window) : prompts_(prompts), window_(window) {}

    // Runs command, guarded, once the current event has been handled.
    template <class F> void post(F&& command) {
        QMetaObject::invokeMethod(
            window_,
            [this, command = std::forward<F>(command)]() mutable {
                if (running_)
                    return;
                running_ = true;
                guarded(prompts_, window_, command);
                running_ = false;
            },
            Qt::QueuedConnection);
    }

private:
    Prompts& prompts_;
    QWidget* window_;
    bool running_ = false;
};

// Triggering action runs receiver's slot through commands: connectGuarded(newAction_, this,
// &MainWindow::newProject, commands_).
template <class Receiver, class Slot>
QMetaObject::Connection connectGuarded(QAction* action, Receiver* receiver, Slot slot,
                                       CommandRunner& commands) {
    return QObject::connect(action, &QAction::triggered, receiver, [receiver, slot, &commands] {
        commands.post([receiver, slot] { std::invoke(slot, receiver); });
    });
}

} // namespace nivlaro
