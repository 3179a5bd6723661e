#pragma once
// The standard water-balance diagram: five columns of boxes from the system input volume to
// revenue and non-revenue water, each with its volume and range, drawn on screen and on the
// printed page alike. A screen reader reads every box from the description.

#include "analysis/WaterBalanceDiagram.h"

#include <QWidget>
#include <vector>

class QPainter;

namespace nivlaro {

// Draws the boxes into area with font as the body text (titles in bold).
void paintBalanceDiagram(QPainter& painter, const QRectF& area,
                         const std::vector<DiagramBox>& boxes, const QFont& font);

class BalanceDiagram : public QWidget {
    Q_OBJECT
public:
    explicit BalanceDiagram(QWidget* parent = nullptr);

    void setBoxes(std::vector<DiagramBox> boxes);
    const std::vector<DiagramBox>& boxes() const { return boxes_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<DiagramBox> boxes_;
};

} // namespace nivlaro
