/*
 * Draws the water balance as a grid of coloured boxes, on a given painter or in a widget of its
 * own. paintBalanceDiagram first turns the boxes into rectangles with their texts ready, then
 * looks for a font size that textsFit accepts, and only then draws, so measuring and drawing work
 * on the same strings and rectangles. The widget keeps the boxes given to setBoxes, which also
 * derives the spoken description and the tooltip from them, and its paint event hands them to
 * paintBalanceDiagram.
 */
#include "gui/balance/BalanceDiagram.h"

#include "gui/common/DialogHelpers.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStringList>

namespace nivlaro {

namespace {

// Pale fills that print well in grey: the losses warm, the revenue green.
QColor fillOf(DiagramKind kind) {
    switch (kind) {
    case DiagramKind::Input:
        return {0xdd, 0xe8, 0xf3};
    case DiagramKind::Authorized:
        return {0xe3, 0xf1, 0xdc};
    case DiagramKind::Revenue:
        return {0xc8, 0xe6, 0xc0};
    case DiagramKind::ApparentLoss:
        return {0xfb, 0xe8, 0xc8};
    case DiagramKind::RealLoss:
        return {0xf7, 0xd4, 0xd0};
    case DiagramKind::NonRevenue:
        return {0xf2, 0xdc, 0xe6};
    }
    // Reached only by a value outside the cases above; with no default label, a compiler can warn
    // when a new kind has no colour.
    return Qt::white;
}

} // namespace

namespace {

// A box with its geometry and texts worked out once for a paint. The box pointer leads into the
// caller's vector, so a PlacedBox must not outlive it.
struct PlacedBox {
    const DiagramBox* box;
    QRectF rect;
    QRectF inner;
    QString title;
    QString figures;
};

// Whether every box's title and figures fit its inner rectangle at the font's size: each word
// on a line of its own at worst, the lines within the height.
bool textsFit(const std::vector<PlacedBox>& placed, const QFont& font, const QFont& bold,
              QPaintDevice* device) {
    // Measured for the device painted on, so that the widths hold at a printer's resolution too.
    const QFontMetricsF metrics(font, device);
    const QFontMetricsF boldMetrics(bold, device);
    for (const PlacedBox& p : placed) {
        // Word wrap breaks between words only: one word wider than the box would stick out however
        // the title wraps.
        for (const QString& word : p.title.split(QLatin1Char(' ')))
            if (boldMetrics.horizontalAdvance(word) > p.inner.width())
                return false;
        for (const QString& line : p.figures.split(QLatin1Char('\n')))
            if (metrics.horizontalAdvance(line) > p.inner.width())
                return false;
        const qreal height =
            boldMetrics.boundingRect(p.inner, Qt::AlignHCenter | Qt::TextWordWrap, p.title)
                .height() +
            metrics.boundingRect(p.inner, Qt::AlignHCenter | Qt::TextWordWrap, p.figures).height();
        if (height > p.inner.height())
            return false;
    }
    return true;
}

} // namespace

void paintBalanceDiagram(QPainter& painter, const QRectF& area,
                         const std::vector<DiagramBox>& boxes, const QFont& baseFont) {
    const qreal columnWidth = area.width() / DiagramColumns;
    const qreal rowHeight = area.height() / DiagramRows;
    // The gap is 2 up to a column width of 160 and grows to 5 at 400. Half of it comes off each
    // side of a box, so neighbours stand a whole gap apart: with columns 100 wide and the area
    // starting at 0, column 1 runs from 101 to 199 and column 2 starts at 201.
    const qreal gap = std::max<qreal>(2.0, columnWidth / 80);
    std::vector<PlacedBox> placed;
    for (const DiagramBox& box : boxes) {
        const QRectF rect(area.left() + box.column * columnWidth + gap / 2,
                          area.top() + box.firstRow * rowHeight + gap / 2, columnWidth - gap,
                          box.rows * rowHeight - gap);
        placed.push_back(
            {&box, rect, rect.adjusted(gap * 2, gap, -gap * 2, -gap), toQString(box.title),
             toQString(box.value) + (box.value.empty() || box.range.empty() ? "" : "\n") +
                 toQString(box.range)});
    }
    // A small diagram gets smaller text, down to 5 points, rather than cut words.
    QFont font = baseFont;
    QFont bold = font;
    bold.setBold(true);
    // From 9 points the sizes tried are 9, 8.5 and so on to 5.5. The first that fits ends the
    // search; when none does, the last one tried stays set.
    for (qreal points = baseFont.pointSizeF(); points > 5.0; points -= 0.5) {
        font.setPointSizeF(points);
        bold.setPointSizeF(points);
        if (textsFit(placed, font, bold, painter.device()))
            break;
    }
    const QFontMetricsF boldMetrics(bold, painter.device());
    const QFontMetricsF metrics(font, painter.device());
    // Paired with the restore at the end, so the caller gets its pen, brush, font and render hints
    // back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PlacedBox& p : placed) {
        painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
        painter.setBrush(fillOf(p.box->kind));
        painter.drawRect(p.rect);
        painter.setPen(Qt::black);
        // Title above the figures, the pair centred; a long title wraps.
        const QRectF titleRect =
            boldMetrics.boundingRect(p.inner, Qt::AlignHCenter | Qt::TextWordWrap, p.title);
        const QRectF figureRect =
            metrics.boundingRect(p.inner, Qt::AlignHCenter | Qt::TextWordWrap, p.figures);
        const qreal height = titleRect.height() + figureRect.height();
        // With 60 of height and 40 of text the title starts 10 down; text taller than the box
        // starts at its top edge, not above it.
        qreal top = p.inner.top() + std::max<qreal>(0.0, (p.inner.height() - height) / 2);
        painter.setFont(bold);
        painter.drawText(QRectF(p.inner.left(), top, p.inner.width(), titleRect.height()),
                         Qt::AlignHCenter | Qt::TextWordWrap, p.title);
        top += titleRect.height();
        painter.setFont(font);
        painter.drawText(QRectF(p.inner.left(), top, p.inner.width(), p.inner.bottom() - top),
                         Qt::AlignHCenter | Qt::TextWordWrap, p.figures);
    }
    painter.restore();
}

BalanceDiagram::BalanceDiagram(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("balanceDiagram"));
    setAccessibleName(QStringLiteral("Water balance diagram"));
    setFocusPolicy(Qt::StrongFocus); // so that a screen reader's user can reach it with Tab
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The texts are rebuilt here and not while painting, so this is the one place where the boxes may
// change; update() then asks for a repaint.
void BalanceDiagram::setBoxes(std::vector<DiagramBox> boxes) {
    boxes_ = std::move(boxes);
    QStringList texts;
    for (const DiagramBox& box : boxes_)
        texts << toQString(diagramBoxText(box));
    setAccessibleDescription(texts.join(QStringLiteral("; ")));
    setToolTip(texts.join(QLatin1Char('\n')));
    update();
}

QSize BalanceDiagram::sizeHint() const {
    const int line = fontMetrics().height();
    return {fontMetrics().horizontalAdvance(QLatin1Char('x')) * 20 * DiagramColumns,
            line * 4 * DiagramRows};
}

QSize BalanceDiagram::minimumSizeHint() const {
    // Smaller, the text shrinks to fit.
    const int line = fontMetrics().height();
    return {fontMetrics().horizontalAdvance(QLatin1Char('x')) * 9 * DiagramColumns,
            line * 2 * DiagramRows};
}

void BalanceDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    // The margin of 4 keeps the boxes clear of the focus frame, whose 2 wide line lies within the
    // outer 2.
    paintBalanceDiagram(painter, QRectF(rect()).adjusted(4, 4, -4, -4), boxes_, font());
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

} // namespace nivlaro
