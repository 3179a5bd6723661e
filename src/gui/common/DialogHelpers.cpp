#include "gui/common/DialogHelpers.h"

#include "gui/common/ResultBoxAccessible.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolTip>

namespace nivlaro {

void describe(QLabel* caption, QWidget* box, const QString& hint) {
    if (caption) {
        caption->setBuddy(box);
        QString name = caption->text();
        name.remove(QLatin1Char('&'));
        box->setAccessibleName(name);
    }
    if (!hint.isEmpty()) {
        box->setToolTip(hint);
        box->setAccessibleDescription(hint);
    }
}

void wrapAtBlanks(QLabel* caption) {
    const QString plain = caption->text();
    QString shown = plain;
    // A word joiner after each slash keeps "l/km/hr" in one piece.
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u2060"));
    caption->setAccessibleName(plain);
    caption->setText(shown);
    caption->setWordWrap(true);
}

QPushButton* makeDialogButton(QWidget* parent, const QString& objectName, const QString& caption,
                              const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setDefault(false);
    QString name = caption;
    name.remove(QLatin1Char('&'));
    button->setAccessibleName(name);
    if (!hint.isEmpty()) {
        button->setToolTip(hint);
        button->setAccessibleDescription(hint);
    }
    return button;
}

QHBoxLayout* buttonStrip(QPushButton* ok, QPushButton* cancel) {
    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    strip->addWidget(ok);
    strip->addWidget(cancel);
    return strip;
}

void setTabChain(std::initializer_list<QWidget*> chain) {
    QWidget* previous = nullptr;
    for (QWidget* widget : chain) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void makeResultBox(QLineEdit* box) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setCursor(Qt::ArrowCursor);
    makeResultBoxAccessible(box);
}

void fitToScreen(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect client = window.geometry();
    const QRect frame = window.frameGeometry();
    QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                     frame.right() - client.right(), frame.bottom() - client.bottom());
    // Before the first show the window manager's frame is unknown: leave room for a title bar.
    if (margins.isNull() && !window.isVisible())
        margins.setTop(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    const QSize room = area.size().shrunkBy(margins);
    QSize size = client.size();
    if (size.width() > room.width() || size.height() > room.height()) {
        size = size.boundedTo(room);
        window.setMinimumSize(window.minimumSize().boundedTo(size));
        window.resize(size);
        size = window.size(); // a layout may need more than the room
    }
    // A window's position is its frame's (before the first show, where it is to go).
    QRect placed(window.pos(), size.grownBy(margins));
    // Too large even so: the top left corner (title bar, menu bar) stays reachable.
    if (placed.right() > area.right())
        placed.moveRight(area.right());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(area.bottom());
    if (placed.left() < area.left())
        placed.moveLeft(area.left());
    if (placed.top() < area.top())
        placed.moveTop(area.top());
    if (placed.topLeft() != window.pos())
        window.move(placed.topLeft());
}

} // namespace nivlaro
