#pragma once
// Small ways of reaching into windows that several window tests share.

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QToolTip>
#include <QWidget>

namespace nivlaro::test {

// The window's widget of that class and name; a missing one ends the test run at once.
template <class W = QLineEdit> W* child(const QWidget& window, const QString& name) {
    W* widget = window.findChild<W*>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// The tooltip that resting the mouse at pos (in widget's coordinates) brings up, or an empty
// text when none shows.
inline QString toolTipAt(QWidget* widget, QPoint pos) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace nivlaro::test
