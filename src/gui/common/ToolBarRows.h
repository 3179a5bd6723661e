#pragma once
// A window's toolbar as groups of commands, each group a toolbar of its own, that flow onto
// further rows where the window is too narrow for them side by side: no command hides behind
// a toolbar's » at 200 % scaling or with a large font.

#include <QLayout>
#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QToolBar;

namespace nivlaro {

// Items left to right, onto the next row where the next one would pass the right edge.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;    // every item on one row
    QSize minimumSize() const override; // the widest item, one a row
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool place) const; // the height the items take
    int gap() const;

    QList<QLayoutItem*> items_;
};

class ToolBarRows : public QWidget {
public:
    // The first group's toolbar takes objectName; the others objectName with 2, 3...
    ToolBarRows(const QString& objectName, const QString& accessibleName, Qt::ToolButtonStyle style,
                QWidget* parent);

    // Adds a command to the current group; returns its button.
    QWidget* addCommand(QAction* action);
    // Ends the group: the next command starts a toolbar of its own.
    void addSeparator();
    const QList<QToolBar*>& groups() const { return groups_; }

private:
    QString accessibleName_;
    Qt::ToolButtonStyle style_;
    QList<QToolBar*> groups_;
    bool groupEnded_ = true;
};

} // namespace nivlaro
