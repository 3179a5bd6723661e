/*
 * Marks a widget with a dynamic property and registers, once per process, an accessibility factory
 * that gives marked widgets the window role. For other objects the factory returns null, so Qt
 * goes on to its other factories.
 */
#include "gui/common/WindowRole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace nivlaro {

namespace {

constexpr const char* WindowRoleProperty = "nivlaroWindowRole";

QAccessibleInterface* windowInterface(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->property(WindowRoleProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void exposeAsWindow(QWidget& window) {
    static const bool installed = [] {
        QAccessible::installFactory(&windowInterface);
        return true;
    }();
    (void)installed;
    window.setProperty(WindowRoleProperty, true);
}

} // namespace nivlaro
