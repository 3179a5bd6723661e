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
    return Qt::white;
}

} // namespace

void paintBalanceDiagram(QPainter& painter, const QRectF& area,
                         const std::vector<DiagramBox>& boxes, const QFont& font) {
    const qreal columnWidth = area.width() / DiagramColumns;
    const qreal rowHeight = area.height() / DiagramRows;
    const qreal gap = std::max<qreal>(2.0, columnWidth / 80);
    QFont bold = font;
    bold.setBold(true);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const DiagramBox& box : boxes) {
        const QRectF rect(area.left() + box.column * columnWidth + gap / 2,
                          area.top() + box.firstRow * rowHeight + gap / 2, columnWidth - gap,
                          box.rows * rowHeight - gap);
        painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
        painter.setBrush(fillOf(box.kind));
        painter.drawRect(rect);
        painter.setPen(Qt::black);
        const QRectF inner = rect.adjusted(gap * 2, gap, -gap * 2, -gap);
        const QString title = toQString(box.title);
        const QString figures = toQString(box.value) +
                                (box.value.empty() || box.range.empty() ? "" : "\n") +
                                toQString(box.range);
        // Title above the figures, the pair centred; a long title wraps.
        const QFontMetricsF boldMetrics(bold, painter.device());
        const QFontMetricsF metrics(font, painter.device());
        const QRectF titleRect =
            boldMetrics.boundingRect(inner, Qt::AlignHCenter | Qt::TextWordWrap, title);
        const QRectF figureRect =
            metrics.boundingRect(inner, Qt::AlignHCenter | Qt::TextWordWrap, figures);
        const qreal height = titleRect.height() + figureRect.height();
        qreal top = inner.top() + std::max<qreal>(0.0, (inner.height() - height) / 2);
        painter.setFont(bold);
        painter.drawText(QRectF(inner.left(), top, inner.width(), titleRect.height()),
                         Qt::AlignHCenter | Qt::TextWordWrap, title);
        top += titleRect.height();
        painter.setFont(font);
        painter.drawText(QRectF(inner.left(), top, inner.width(), inner.bottom() - top),
                         Qt::AlignHCenter | Qt::TextWordWrap, figures);
    }
    painter.restore();
}

BalanceDiagram::BalanceDiagram(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("balanceDiagram"));
    setAccessibleName(QStringLiteral("Water balance diagram"));
    setFocusPolicy(Qt::StrongFocus); // so that a screen reader's user can reach it with Tab
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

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
    const int line = fontMetrics().height();
    return {fontMetrics().horizontalAdvance(QLatin1Char('x')) * 14 * DiagramColumns,
            line * 3 * DiagramRows};
}

void BalanceDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    paintBalanceDiagram(painter, QRectF(rect()).adjusted(4, 4, -4, -4), boxes_, font());
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

} // namespace nivlaro
