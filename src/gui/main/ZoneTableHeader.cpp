/*
 * Draws a horizontal header whose font is chosen by measuring the headings against the room that
 * the style leaves for a label. Painting and the tooltip test both go through shownHeading, so the
 * tooltip decision rests on the very text that is drawn. Headings are read from the model on each
 * call; after they or the column width change, fitFontTo has to run again for the font to follow.
 */
#include "gui/main/ZoneTableHeader.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <algorithm>
#include <utility>

namespace nivlaro {

ZoneTableHeader::ZoneTableHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void ZoneTableHeader::fitFontTo(int sectionWidth) {
    // Starts from the parent's font, not the header's own, so a header narrowed by an earlier call
    // can widen again.
    QFont chosen = parentWidget() ? parentWidget()->font() : font();
    // A font sized in points reports a pixel size of -1; 12 is used then.
    const int pixels = chosen.pixelSize() > 0 ? chosen.pixelSize() : 12;
    // The cells' height first, narrower letters before smaller ones.
    const std::pair<int, int> candidates[] = {{pixels, 100}, {pixels, 90},     {pixels, 80},
                                              {pixels, 75},  {pixels - 1, 75}, {pixels - 2, 75}};
    const int room = LabelWidth(sectionWidth);
    // A base of 12 is tried at 100, 90, 80 and 75 percent width, then 11 and 10 at 75. If none
    // fits, the last stays chosen and shownHeading cuts the text.
    for (const auto& [size, stretch] : candidates) {
        chosen.setPixelSize(size);
        chosen.setStretch(stretch);
        if (widestLine(QFontMetrics(chosen)) <= room)
            break;
    }
    if (chosen != font())
        setFont(chosen);
}

QString ZoneTableHeader::fullHeading(int section) const {
    return model() ? model()->headerData(section, orientation()).toString() : QString();
}

QString ZoneTableHeader::shownHeading(int section) const {
    const int room = LabelWidth(sectionSize(section));
    QStringList lines = fullHeading(section).split(QLatin1Char('\n'));
    // Lines are cut one by one, so a long first line does not take the second with it.
    for (QString& line : lines)
        line = fontMetrics().elidedText(line, Qt::ElideRight, room);
    return lines.join(QLatin1Char('\n'));
}

void ZoneTableHeader::paintSection(QPainter* painter, const QRect& rect, int section) const {
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = section;
    option.textAlignment = defaultAlignment();
    option.text = shownHeading(section);
    // The style draws edges by place on screen, which differs from the logical index once sections
    // have been moved.
    const int visual = visualIndex(section);
    if (count() == 1)
        option.position = QStyleOptionHeader::OnlyOneSection;
    else if (visual == 0)
        option.position = QStyleOptionHeader::Beginning;
    else if (visual == count() - 1)
        option.position = QStyleOptionHeader::End;
    else
        option.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
}

bool ZoneTableHeader::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int section = logicalIndexAt(help->pos());
        // The index is -1 beyond the last section.
        if (section >= 0 && shownHeading(section) != fullHeading(section)) {
            // simplified turns the line break into a space, giving a one-line tooltip.
            QToolTip::showText(help->globalPos(), fullHeading(section).simplified(), viewport());
            return true;
        }
    }
    // A heading shown whole leaves the tooltip to the table.
    return QHeaderView::viewportEvent(event);
}

int ZoneTableHeader::LabelWidth(int sectionWidth) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, sectionWidth, height());
    return style()->subElementRect(QStyle::SE_HeaderLabel, &option, this).width();
}

// Gives 0 when there are no sections or headings.
int ZoneTableHeader::widestLine(const QFontMetrics& metrics) const {
    int widest = 0;
    for (int section = 0; section < count(); ++section)
        for (const QString& line : fullHeading(section).split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace nivlaro
