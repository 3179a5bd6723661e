/*
 * Places items in a grid, and places them again with fewer pairs to a row until the grid's parent
 * widget fits a given width. Each pair takes two columns.
 */
#include "gui/common/FlowForm.h"

#include <QGridLayout>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace nivlaro {

FlowForm::FlowForm(QGridLayout& grid, std::vector<Item> items, int mostPerRow)
    : grid_(grid), items_(std::move(items)), most_(std::max(1, mostPerRow)) {
    arrange(most_);
}

void FlowForm::arrange(int perRow) {
    // perRow_ starts at 0, so the constructor's call always gets past this.
    if (perRow == perRow_)
        return;
    perRow_ = perRow;
    for (const Item& item : items_) {
        grid_.removeWidget(item.caption);
        if (item.box)
            grid_.removeWidget(item.box);
    }
    // A box column stretches; its caption's keeps its text's width.
    for (int column = 0; column < 2 * most_; ++column)
        grid_.setColumnStretch(column, column % 2 == 1 && column < 2 * perRow ? 1 : 0);
    int row = 0;
    int pair = 0;
    for (const Item& item : items_) {
        if (pair > 0 && (item.wholeRow || pair == perRow)) {
            ++row;
            pair = 0;
        }
        const int span = item.wholeRow ? 2 * perRow : 2;
        if (item.box) {
            grid_.addWidget(item.caption, row, 2 * pair);
            grid_.addWidget(item.box, row, 2 * pair + 1, 1, span - 1);
        } else {
            grid_.addWidget(item.caption, row, 2 * pair, 1, span);
        }
        // A whole-row item counts as a full row. With two pairs to a row, A, B, a whole-row C and
        // D land on rows 0, 0, 1 and 2.
        pair = item.wholeRow ? perRow : pair + 1;
    }
}

void FlowForm::fit(int width) {
    QWidget* owner = grid_.parentWidget();
    // Starts from the most each time, so a wider window gets its pairs back. If even one is too
    // wide, one stays.
    for (int perRow = most_; perRow >= 1; --perRow) {
        arrange(perRow);
        if (!owner || owner->minimumSizeHint().width() <= width)
            return;
    }
}

} // namespace nivlaro
