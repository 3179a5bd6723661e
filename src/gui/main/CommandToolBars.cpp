/*
 * Builds one fixed toolbar for each command group and wraps the toolbars onto further rows as the
 * window's width allows. The constructor fills bars_ in group order, and flow walks that list
 * whenever the window is resized, shown, or changes font or style.
 */
#include "gui/main/CommandToolBars.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace nivlaro {

CommandToolBars::CommandToolBars(QMainWindow& window, const std::vector<ToolBarGroup>& groups)
    : QObject(&window), window_(window) {
    for (const ToolBarGroup& group : groups) {
        QToolBar* bar = window.addToolBar(QString::fromUtf8(group.title));
        bar->setObjectName(QString::fromLatin1(group.name));
        bar->setMovable(false);
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setIconSize(QSize(20, 20));
        for (const ToolBarItem& item : group.items) {
            if (!item.action) {
                bar->addSeparator();
                continue;
            }
            auto* button = new QToolButton(bar);
            button->setObjectName(QString::fromLatin1(item.name));
            // Comes before setText because it puts the action's own text on the button, which the
            // toolbar caption then replaces.
            button->setDefaultAction(item.action);
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            const QString caption = QString::fromUtf8(item.caption);
            button->setText(caption);
            button->setAccessibleName(caption.trimmed().remove(QLatin1Char('&')));
            // The hint, where it has one.
            button->setAccessibleDescription(item.action->statusTip());
            bar->addWidget(button);
        }
        bars_.push_back(bar);
    }
    // Installed last, so that flow finds bars_ complete.
    window.installEventFilter(this);
}

void CommandToolBars::flow() {
    const int room = window_.width();
    const int gap = window_.style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, &window_);
    int used = 0;
    for (QToolBar* bar : bars_) {
        const int need = bar->sizeHint().width() + gap;
        // The first toolbar never starts a new row, however narrow the window. With room for 500
        // and needs of 200, 200 and 150, the third would reach 550, so it starts a row and used
        // becomes 150.
        const bool newRow = used > 0 && used + need > room;
        // Breaks are changed just where they differ from what is wanted, so a pass that finds
        // nothing to move leaves the layout alone.
        if (newRow != window_.toolBarBreak(bar)) {
            if (newRow)
                window_.insertToolBarBreak(bar);
            else
                window_.removeToolBarBreak(bar);
        }
        used = (newRow ? 0 : used) + need;
    }
}

bool CommandToolBars::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::FontChange ||
            type == QEvent::StyleChange)
            flow();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace nivlaro
