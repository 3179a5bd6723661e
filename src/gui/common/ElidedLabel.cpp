/*
 * Draws a label's text cut to the present width while text() keeps the whole. Painting and the
 * tooltip both go through shownText, so the tooltip appears exactly when something is cut.
 */
#include "gui/common/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace nivlaro {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Rich text would be measured with its tags, and the cut could fall inside one.
    setTextFormat(Qt::PlainText);
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
    // Room for a letter and the ellipsis: a long text never widens its window.
    const QSize hint = QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    // Only the width is replaced; the height stays QLabel's.
    return {fontMetrics().horizontalAdvance(QStringLiteral("W\u2026")) + margins.left() +
                margins.right(),
            hint.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(),
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shownText(), foregroundRole());
}

bool ElidedLabel::event(QEvent* event) {
    // A tooltip set on the label takes precedence and is left to QLabel.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (shownText() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

} // namespace nivlaro
