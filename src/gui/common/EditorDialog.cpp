/*
 * Fixes a dialog's size and centres it the first time it is shown, over its parent's window if
 * that is visible and otherwise on the screen. Later shows skip the centring. setClientSize reads
 * the layout's minimum when called, so the layout must be complete by then.
 */
#include "gui/common/EditorDialog.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QShowEvent>

namespace nivlaro {

EditorDialog::EditorDialog(Project& project, Prompts& prompts, QWidget* parent, bool centreOnScreen)
    : QDialog(parent), project_(project), prompts_(prompts), centreOnScreen_(centreOnScreen) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void EditorDialog::setClientSize(int width, int height) {
    QSize size(width, height);
    // Each side is compared separately: 400 by 300 with a layout minimum of 380 by 340 gives 400
    // by 340.
    if (layout())
        size = size.expandedTo(layout()->minimumSize());
    setFixedSize(size);
}

void EditorDialog::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        QRect area;
        QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        if (!centreOnScreen_ && over && over->isVisible())
            area = over->frameGeometry();
        else if (QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        if (area.isValid()) {
            QRect frame = frameGeometry();
            frame.moveCenter(area.center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

} // namespace nivlaro
