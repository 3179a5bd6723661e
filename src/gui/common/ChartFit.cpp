#include "gui/common/ChartFit.h"

#include <QAbstractAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QLegend>
#include <QLegendMarker>
#include <QVariant>

#include <algorithm>
#include <cstdlib>

namespace nivlaro {

namespace {

const char* const UsualTitleFont = "usualTitleFont";
constexpr int SmallestSize = 6; // points, or pixels for a font sized in pixels

// The usual font made smaller, a point (or pixel) at a time, until need(font) fits room.
template <class Need> QFont fitted(const QFont& usual, qreal room, Need need) {
    QFont font = usual;
    const bool pixels = usual.pointSize() <= 0;
    for (int size = pixels ? usual.pixelSize() : usual.pointSize();
         size > SmallestSize && need(font) > room;) {
        --size;
        if (pixels)
            font.setPixelSize(size);
        else
            font.setPointSize(size);
    }
    return font;
}

// A legend entry's width: its box, its label and the gaps on either side.
qreal legendWidth(const QLegend& legend, const QFont& font) {
    const QFontMetricsF metrics(font);
    qreal width = 0;
    for (const QLegendMarker* marker : legend.markers())
        if (marker->isVisible())
            width += metrics.horizontalAdvance(marker->label()) + 3 * metrics.height();
    return width;
}

// The title on two lines, broken at the blank nearest its middle.
QString onTwoLines(const QString& title) {
    const qsizetype middle = title.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < title.size(); ++i)
        if (title[i] == QLatin1Char(' ') &&
            (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    if (best < 0)
        return title;
    return title.left(best) + QStringLiteral("<br>") + title.mid(best + 1);
}

void fit(QChart& chart, const QFont& titleFont, const QFont& legendFont) {
    const qreal width = chart.size().width();
    if (width <= 0)
        return;
    if (!chart.title().isEmpty()) {
        const QString title = chart.title();
        // The title's room is inside the chart's margins, with a letter to spare.
        const qreal room = width - chart.margins().left() - chart.margins().right();
        const QFont font = fitted(titleFont, room, [&](const QFont& f) {
            const QFontMetricsF metrics(f);
            return metrics.horizontalAdvance(title) + metrics.height();
        });
        if (font != chart.titleFont())
            chart.setTitleFont(font);
    }
    // While the legend makes its entries anew they read as none: the font stays as it is.
    if (QLegend* legend = chart.legend();
        legend->isVisible() && legend->isAttachedToChart() &&
        (legend->alignment() & (Qt::AlignTop | Qt::AlignBottom)) &&
        legendWidth(*legend, legendFont) > 0) {
        const QFont font =
            fitted(legendFont, width, [&](const QFont& f) { return legendWidth(*legend, f); });
        if (font != legend->font())
            legend->setFont(font);
    }
    // A vertical axis title on two lines where it is longer than the plot is high, then as
    // small as it must be for its longer line.
    const qreal height = chart.plotArea().height();
    if (height <= 0)
        return;
    for (QAbstractAxis* axis : chart.axes(Qt::Vertical)) {
        QVariant usual = axis->property(UsualTitleFont);
        if (!usual.isValid()) {
            usual = axis->titleFont();
            axis->setProperty(UsualTitleFont, usual);
        }
        const QFont usualFont = usual.value<QFont>();
        const auto longest = [axis](const QFont& f) {
            const QFontMetricsF metrics(f);
            qreal most = 0;
            for (const QString& line : axis->titleText().split(QStringLiteral("<br>")))
                most = std::max(most, metrics.horizontalAdvance(line));
            return most + metrics.height();
        };
        if (!axis->titleText().contains(QStringLiteral("<br>")) && longest(usualFont) > height)
            axis->setTitleText(onTwoLines(axis->titleText()));
        const QFont font = fitted(usualFont, height, longest);
        if (font != axis->titleFont())
            axis->setTitleFont(font);
    }
}

} // namespace

void keepChartTextsWhole(QChart& chart) {
    const QFont titleFont = chart.titleFont();
    const QFont legendFont = chart.legend()->font();
    QChart* owner = &chart;
    const auto refit = [owner, titleFont, legendFont] { fit(*owner, titleFont, legendFont); };
    QObject::connect(owner, &QGraphicsWidget::geometryChanged, owner, refit);
    QObject::connect(owner, &QChart::plotAreaChanged, owner, refit);
}

} // namespace nivlaro
