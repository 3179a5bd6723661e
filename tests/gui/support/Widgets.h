#pragma once
// Small ways of reaching into windows that several window tests share.

#include <QApplication>
#include <QHelpEvent>
#include <QPoint>
#include <QString>
#include <QToolTip>
#include <QWidget>

namespace nivlaro::test {

// The tooltip that resting the mouse at pos (in widget's coordinates) brings up, or an empty
// text when none shows.
inline QString ToolTipAt(QWidget* widget, QPoint pos) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace nivlaro::test
