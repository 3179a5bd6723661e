#pragma once

#include <QLabel>

namespace nivlaro {

// A one-line text that ends in "…" where it has no room. text() and the accessible name stay
// the whole text, which is also the tooltip while the text is cut.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace nivlaro
