/*
 * Links captions and hints to input boxes, and places an editor dialog the first time it is shown.
 */
#include "ui/uiCommon.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>

namespace nivlaro {

void Describe(QLabel* caption, QWidget* box, const QString& hint) {
    if (caption) {
        caption->setBuddy(box);
        QString name = caption->text();
        // The ampersand only marks the shortcut key, so it is left out of the name given to
        // assistive tools.
        name.remove(QLatin1Char('&'));
        box->setAccessibleName(name);
    }
    if (!hint.isEmpty()) {
        box->setToolTip(hint);
        box->setAccessibleDescription(hint);
    }
}

EditorDialog::EditorDialog(Project& project, Prompts& prompts, QWidget* parent, bool centreOnScreen)
    : QDialog(parent), project_(project), prompts_(prompts), centreOnScreen_(centreOnScreen) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void EditorDialog::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        QRect area;
        QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        // A hidden parent gives no useful place to centre on, so its screen is used instead.
        if (!centreOnScreen_ && over && over->isVisible())
            area = over->frameGeometry();
        else if (QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        if (area.isValid()) {
            // The frame includes the title bar and borders, and move() positions that same outer
            // corner.
            QRect frame = frameGeometry();
            frame.moveCenter(area.center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

} // namespace nivlaro
