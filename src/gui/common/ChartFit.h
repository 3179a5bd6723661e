#pragma once
// A chart's texts kept whole at a large font: Qt cuts a title, a legend entry or an axis title
// with "..." where it lacks room, so these shrink or wrap to the room the chart has.

class QChart;

namespace nivlaro {

// From now on, whenever the chart's size or plot area changes: the title's and the legend's
// fonts at most as large as they are now and small enough for the chart's width, and a vertical
// axis title longer than the plot is high on two lines, smaller still where it must be.
void keepChartTextsWhole(QChart& chart);

} // namespace nivlaro
