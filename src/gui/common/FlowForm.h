#pragma once
// Caption-and-box pairs (or a check box alone) in a grid, as many to a row as the room allows:
// the most a row takes on a wide window, fewer down to one on a small or scaled screen or with
// a large font, so that no box is pushed past the screen's edge.

#include <vector>

class QGridLayout;
class QWidget;

namespace nivlaro {

class FlowForm {
public:
    struct Item {
        QWidget* caption;       // or a check box standing alone
        QWidget* box = nullptr; // null: the caption takes the pair's two cells
        bool wholeRow = false;  // alone on its row, across every pair's cells
    };

    // Lays the items out in grid, mostPerRow pairs to a row; the grid's parent widget is what
    // has to fit.
    FlowForm(QGridLayout& grid, std::vector<Item> items, int mostPerRow);

    // As many pairs to a row as keep the grid's widget within width.
    void fit(int width);
    int perRow() const { return perRow_; }

private:
    void arrange(int perRow);

    QGridLayout& grid_;
    std::vector<Item> items_;
    int most_;
    int perRow_ = 0;
};

} // namespace nivlaro
