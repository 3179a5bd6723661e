/*
 * Gives chosen line edits an accessible interface that reports read-only, selectable text in place
 * of Qt's editable one. makeResultBoxAccessible marks a box with a dynamic property, and a factory
 * installed once answers Qt's requests for marked boxes only. The interface stores nothing itself
 * and reads the line edit at each query, so it can't fall behind the text shown.
 */
#include "gui/common/ResultBoxAccessible.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace nivlaro {

namespace {

const char* const ResultBoxProperty = "nivlaroResultBox";

class ResultBoxInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ResultBoxInterface(QLineEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    // The cast holds because the constructor accepts nothing but a QLineEdit.
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }

    // The text interface is a second base at another address within the object, so the cast must
    // happen before the pointer becomes void.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return box()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Set whatever the widget itself reports, so a screen reader never announces the box as a
        // field to type in.
        state.readOnly = true;
        state.editable = false;
        state.selectableText = true;
        return state;
    }

    // The text interface, read-only: reading, selecting and the caret.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && box()->hasSelectedText()) {
            *start = box()->selectionStart();
            *end = *start + static_cast<int>(box()->selectedText().size());
        }
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    // A line edit has one selection at most, so adding one replaces the old, and the index is
    // ignored.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { box()->deselect(); }
    // The interface gives start and end, the line edit wants start and length: 2 to 5 becomes
    // start 2, length 3.
    void setSelection(int, int start, int end) override { box()->setSelection(start, end - start); }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int start, int end) const override {
        return box()->text().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(box()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint& point) const override {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    // Moving the caret is what makes a line edit scroll to a position.
    void scrollToSubstring(int start, int) override { box()->setCursorPosition(start); }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        // The whole text is reported as one run without formatting.
        return {};
    }
};

QAccessibleInterface* resultBoxFactory(const QString& className, QObject* object) {
    // Qt asks with the object's class name and then those of its base classes, so a subclass of
    // QLineEdit gets here too. A null answer lets Qt try its other factories.
    if (className != QLatin1String("QLineEdit") || !object ||
        !object->property(ResultBoxProperty).toBool())
        return nullptr;
    return new ResultBoxInterface(static_cast<QLineEdit*>(object));
}

} // namespace

void makeResultBoxAccessible(QLineEdit* box) {
    // The static makes the installation happen once, however many boxes are set up.
    static const bool installed = [] {
        QAccessible::installFactory(&resultBoxFactory);
        return true;
    }();
    (void)installed;
    // Must come before the query below, which may itself call the factory and would find the box
    // unmarked.
    box->setProperty(ResultBoxProperty, true);
    // An interface that Qt made before (when the box's text was set) would stay cached.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box);
        made && !dynamic_cast<ResultBoxInterface*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace nivlaro
