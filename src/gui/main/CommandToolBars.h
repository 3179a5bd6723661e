#pragma once
// The main window's commands as toolbars, one a group, that flow onto further rows when the
// window is too narrow for them side by side, so that no command hides behind a toolbar's »
// (at 200 % scaling on a small screen, say, or with a large font).

#include <QObject>
#include <vector>

class QAction;
class QMainWindow;
class QToolBar;

namespace nivlaro {

struct ToolBarItem {
    QAction* action;     // null: a separator
    const char* caption; // the toolbar's own caption with its access letter
    const char* name;    // the button's object name
};

struct ToolBarGroup {
    const char* name;  // the toolbar's object name
    const char* title; // what its toggle in a context menu would say
    std::vector<ToolBarItem> items;
};

class CommandToolBars : public QObject {
public:
    CommandToolBars(QMainWindow& window, const std::vector<ToolBarGroup>& groups);

    const std::vector<QToolBar*>& bars() const { return bars_; }
    // Starts a new row before each toolbar that would not fit beside the ones before it.
    void flow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& window_;
    std::vector<QToolBar*> bars_;
};

} // namespace nivlaro
