#pragma once
// The zone table's two-line headings. The header's font narrows, then shrinks, until the
// widest heading line fits the column width; where even the smallest font does not fit, each
// line is cut with "…" and the whole heading becomes the tooltip.

#include <QHeaderView>

namespace nivlaro {

class ZoneTableHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit ZoneTableHeader(QWidget* parent);

    // Picks the header font for columns of this width, from the table's own font.
    void fitFontTo(int sectionWidth);
    QString fullHeading(int section) const;
    // The heading as drawn in the section's present width.
    QString shownHeading(int section) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;
    bool viewportEvent(QEvent* event) override;

private:
    int LabelWidth(int sectionWidth) const;
    int widestLine(const QFontMetrics& metrics) const;
};

} // namespace nivlaro
