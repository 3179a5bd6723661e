/*
 * Lays out groups of commands, each in a toolbar of its own, on as many rows as the width needs.
 * ToolBarRows creates a toolbar when the first command of a group arrives and adds it to a
 * FlowLayout. The layout measures and places with the same routine, so the height it reports for a
 * width matches the rows it then sets out.
 */
#include "gui/common/ToolBarRows.h"

#include <QStyle>
#include <QToolBar>
#include <algorithm>

namespace nivlaro {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // The layout owns its items: takeAt gives up one at a time, and its null on an empty list ends
    // the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

int FlowLayout::gap() const {
    // A negative spacing is no usable distance, so the style's gap between toolbar items is taken,
    // or 4 pixels while there is no widget to ask.
    if (spacing() >= 0)
        return spacing();
    const QWidget* owner = parentWidget();
    return owner ? owner->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, owner) : 4;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const {
    QSize size;
    for (const QLayoutItem* item : items_) {
        const QSize hint = item->sizeHint();
        // The gap is added from the second item on: widths 40 and 60 with a gap of 4 give 104.
        size.setWidth(size.width() + (size.width() > 0 ? gap() : 0) + hint.width());
        size.setHeight(std::max(size.height(), hint.height()));
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->sizeHint());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect inner = rect.marginsRemoved(contentsMargins());
    int x = inner.x();
    int y = inner.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        // An item wider than a row gets the row, and shows what it can.
        QSize hint = item->sizeHint();
        hint.setWidth(std::min(hint.width(), std::max(inner.width(), 1)));
        // QRect's right edge is x + width - 1, hence the + 1: in a row 100 wide from 0, an item at
        // 64 fits with width 36 and wraps with 37. The first test keeps a row from being left
        // empty.
        if (x > inner.x() && x + hint.width() > inner.right() + 1) {
            x = inner.x();
            y += rowHeight + gap();
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + gap();
        rowHeight = std::max(rowHeight, hint.height());
    }
    const QMargins margins = contentsMargins();
    return y + rowHeight - rect.y() + margins.bottom();
}

ToolBarRows::ToolBarRows(const QString& objectName, const QString& accessibleName,
                         Qt::ToolButtonStyle style, QWidget* parent)
    : QWidget(parent), accessibleName_(accessibleName), style_(style) {
    setObjectName(objectName + QStringLiteral("Rows"));
    // Given the widget as parent, the layout installs itself there, which is how addCommand
    // reaches it through layout().
    new FlowLayout(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QWidget* ToolBarRows::addCommand(QAction* action) {
    // The flag starts true and a toolbar is made here, not in addSeparator, so leading, trailing
    // or repeated separators leave no empty group.
    if (groupEnded_) {
        groupEnded_ = false;
        auto* bar = new QToolBar(this);
        // Relies on the constructor's four-letter suffix still ending the object name. The count
        // is read before the append, so the second group gets 2.
        const QString first = objectName().chopped(4); // without "Rows"
        bar->setObjectName(groups_.isEmpty() ? first : first + QString::number(groups_.size() + 1));
        bar->setAccessibleName(accessibleName_);
        bar->setToolButtonStyle(style_);
        layout()->addWidget(bar);
        groups_.append(bar);
    }
    QToolBar* bar = groups_.last();
    bar->addAction(action);
    return bar->widgetForAction(action);
}

void ToolBarRows::addSeparator() {
    groupEnded_ = true;
}

} // namespace nivlaro
