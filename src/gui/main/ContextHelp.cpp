/*
 * Catches a plain F1 press anywhere in the application and hands the window and its guide section
 * to a callback. The event filter finds the widget, and helpSectionFor climbs from it to the
 * nearest ancestor whose object name is in the table.
 */
#include "gui/main/ContextHelp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <array>
#include <utility>

namespace nivlaro {

namespace {

struct Section {
    const char* objectName;
    const char* anchor;
};

// Pages first where a window has them: the innermost match wins.
constexpr std::array<Section, 16> Sections = {{
    {"mainWindow", "table"},
    {"zoneConstantsDialog", "constants"},
    {"leakagePage", "leakage-constants"},
    {"zoneVariablesDialog", "enter"},
    {"backgroundLossesDialog", "enter"},
    {"nightUseDialog", "enter"},
    {"meteredEntryDialog", "enter"},
    {"unmeteredEntryDialog", "enter"},
    {"reportWindow", "outputs"},
    {"graphWindow", "outputs"},
    {"sensitivityWindow", "sensitivity-percentiles"},
    {"frmPressureManagement", "pressure-management"},
    {"loggerImportDialog", "logger"},
    {"frmLeagueTable", "league"},
    {"dlgAlarmSettings", "alarm-settings"},
    {"dlgSurveyDone", "survey-interval"},
}};

QString sectionOf(const QWidget* widget) {
    const QString name = widget->objectName();
    for (const Section& section : Sections)
        if (name == QLatin1String(section.objectName))
            return QString::fromLatin1(section.anchor);
    return {};
}

} // namespace

// Stops at the window, so a dialog without a section gives an empty text and not its parent
// window's section. From a field on leagueless pages such as leakagePage, that page's anchor is
// found before the dialog's.
QString helpSectionFor(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (QString section = sectionOf(w); !section.isEmpty())
            return section;
    return {};
}

ContextHelp::ContextHelp(std::function<void(QWidget*, const QString&)> open, QObject* parent)
    : QObject(parent), open_(std::move(open)) {
    // A filter on the application object sees events for all its objects, so the QApplication must
    // exist by now.
    qApp->installEventFilter(this);
}

bool ContextHelp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // A key press may also be delivered to objects that are no widgets; those are let through. F1
    // with a modifier keeps its usual meaning.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !widget)
        return false;
    QWidget* window = widget->window();
    if (window->objectName() == QLatin1String("helpWindow"))
        return false;
    open_(window, helpSectionFor(widget));
    // Consumes the key; otherwise an unhandled press would travel on to the parent widgets and
    // open the guide again.
    return true;
}

} // namespace nivlaro
