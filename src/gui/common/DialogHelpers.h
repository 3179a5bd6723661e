#pragma once
// Small helpers that every window uses.

#include <QKeySequence>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <string>

class QAction;
class QHBoxLayout;

class QLabel;
class QLineEdit;
class QPushButton;

namespace nivlaro {

inline QString toQString(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string toStdString(const QString& s) {
    return s.toStdString();
}

// Makes a caption label the box's buddy and gives the box the caption as its accessible
// name and the hint as tooltip and accessible description.
void describe(QLabel* caption, QWidget* box, const QString& hint = {});

// Lets a caption wrap onto more lines at its blanks only, never inside a unit such as
// "(l/km/hr)". Call after Describe: the label's accessible name stays the plain caption.
void wrapAtBlanks(QLabel* caption);

// A dialog button that is never the default button, not even while it has the focus, so
// Enter in a box presses nothing.
QPushButton* makeDialogButton(QWidget* parent, const QString& objectName, const QString& caption,
                              const QString& hint = {});

// The strip of OK and Cancel at the foot of a dialog, right-aligned.
QHBoxLayout* buttonStrip(QPushButton* ok, QPushButton* cancel);

// Enter presses OK wherever the focus is, except on another button (which Enter then presses)
// or in a control that takes Enter itself. Call once the dialog's buttons are made.
void letEnterPressOk(QPushButton* ok);

// Tab moves through the widgets in this order.
void setTabChain(std::initializer_list<QWidget*> chain);

// A box that shows a computed figure: read-only, skipped by Tab, arrow pointer.
void makeResultBox(QLineEdit* box);

// Keeps a top-level window within its screen's available area: a size that fits stays as it
// is, a larger one is cut to the area, and the frame is moved wholly onto the screen. Call it
// after the window has its size (or from its showEvent); dialogs too.
void fitToScreen(QWidget& window);

// Keeps every control of a window in reach on a small screen or with a large font. All of
// the window's layout but the part holding keptInView (OK and Cancel, a tool bar) moves into
// a scroll area that looks and measures like the plain window while everything fits, and the
// window is fitted to its screen (fitToScreen) each time it is shown, after its own showEvent
// has placed it. Call once, at the end of the constructor, when the layout is complete.
void keepControlsReachable(QWidget& window, QWidget* keptInView);

// A window's command with a theme icon, reachable by its shortcut wherever the window has the
// focus.
QAction* makeAction(QWidget* owner, const QString& name, const QString& text,
                    const QString& iconName, const QKeySequence& shortcut = {});

} // namespace nivlaro
