/*
 * Wires up captions, buttons, tab order and actions, and keeps a window usable on a screen too
 * small for it. keepControlsReachable rebuilds a grid or box layout: the item holding one chosen
 * widget stays outside, the others move into a scroll area. It also installs an event filter that,
 * at a show event, lets the window handle the event first, then grows it to its contents and last
 * cuts and moves it to the screen. A window with another kind of layout keeps it and gets just the
 * filter.
 */
#include "gui/common/DialogHelpers.h"

#include "gui/common/ResultBoxAccessible.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace nivlaro {

// A null caption leaves the box's accessible name alone, and an empty hint leaves its tooltip and
// description as they were.
void describe(QLabel* caption, QWidget* box, const QString& hint) {
    if (caption) {
        caption->setBuddy(box);
        QString name = caption->text();
        // The ampersand only marks the shortcut letter: "&Speed" becomes the accessible name
        // "Speed".
        name.remove(QLatin1Char('&'));
        box->setAccessibleName(name);
    }
    if (!hint.isEmpty()) {
        box->setToolTip(hint);
        box->setAccessibleDescription(hint);
    }
}

// describe copies the caption's text into the box's name, so running this first would carry the
// invisible word joiners into that name.
void wrapAtBlanks(QLabel* caption) {
    const QString plain = caption->text();
    QString shown = plain;
    // A word joiner after each slash keeps "l/km/hr" in one piece.
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u2060"));
    caption->setAccessibleName(plain);
    caption->setText(shown);
    caption->setWordWrap(true);
}

// Undoes what makeDialogButton sets: an auto-default button becomes the default while it has the
// focus, which is how Enter comes to press it. Only buttons already in ok's window are reached.
void letEnterPressOk(QPushButton* ok) {
    for (QPushButton* button : ok->window()->findChildren<QPushButton*>())
        button->setAutoDefault(true);
    ok->setDefault(true);
}

QPushButton* makeDialogButton(QWidget* parent, const QString& objectName, const QString& caption,
                              const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // A push button made inside a QDialog starts out auto-default, and Enter would press it
    // whenever it had the focus.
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
    // Made without a parent; the layout the caller adds it to takes it over.
    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    strip->addWidget(ok);
    strip->addWidget(cancel);
    return strip;
}

void setTabChain(std::initializer_list<QWidget*> chain) {
    QWidget* previous = nullptr;
    for (QWidget* widget : chain) {
        // Neighbours are linked front to back: {a, b, c} links a to b, then b to c. An empty or
        // one-widget chain links nothing.
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void makeResultBox(QLineEdit* box) {
    box->setReadOnly(true);
    // NoFocus keeps a click, as well as Tab, from giving the box the focus.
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
    // The frame's thickness on each side, taken as the difference between the outer and the client
    // rectangle.
    QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                     frame.right() - client.right(), frame.bottom() - client.bottom());
    // Before the first show the window manager's frame is unknown: leave room for a title bar.
    if (margins.isNull() && !window.isVisible())
        margins.setTop(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    // The largest client size that still leaves the frame on the screen: an area of 1366 by 728
    // with a 30 pixel title bar and no borders gives 1366 by 698.
    const QSize room = area.size().shrunkBy(margins);
    QSize size = client.size();
    if (size.width() > room.width() || size.height() > room.height()) {
        size = size.boundedTo(room);
        // The minimum goes down first, because resize stops at it.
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
    // Left and top are checked last so that they win. In an area 800 wide starting at 0, a frame
    // 900 wide at 50 first moves to -100 to bring its right edge in, then back to 0.
    if (placed.left() < area.left())
        placed.moveLeft(area.left());
    if (placed.top() < area.top())
        placed.moveTop(area.top());
    // A window already in place is not moved: a move before the first show would fix its position
    // and keep the window manager from choosing one.
    if (placed.topLeft() != window.pos())
        window.move(placed.topLeft());
}

namespace {

// Measures as its contents do, so the window's designed and minimum sizes stay the contents';
// fitToScreen lowers them where the screen is smaller, and then the bars appear.
class ContentsScrollArea : public QScrollArea {
public:
    // The signal reports focus changes in the whole application, so showFocused has to sort out
    // those that concern its contents.
    explicit ContentsScrollArea(QWidget* parent) : QScrollArea(parent) {
        connect(qApp, &QApplication::focusChanged, this, &ContentsScrollArea::showFocused);
    }
    // QScrollArea's own hints do not grow with all that its contents need. Both overrides use
    // widget() unchecked, so the contents must be set before a layout asks for a size.
    QSize sizeHint() const override { return withFrame(widget()->sizeHint()); }
    QSize minimumSizeHint() const override { return withFrame(widget()->minimumSizeHint()); }

private:
    // The whole box that takes the focus comes into view, not only its text cursor.
    void showFocused(QWidget*, QWidget* now) {
        // now is null when the application loses the focus.
        if (!now || !widget() || !widget()->isAncestorOf(now))
            return;
        const QRect box(now->mapTo(widget(), QPoint(0, 0)), now->size());
        // ensureVisible takes a point and the margins to show around it: for a box 100 wide, its
        // centre and 51 pixels to either side.
        ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + 1,
                      box.height() / 2 + 1);
    }

    QSize withFrame(QSize size) const {
        const int frame = 2 * frameWidth();
        return size + QSize(frame, frame);
    }
};

// Fits the window after its own show handling (which may centre it over another window)
// and before it is mapped, so it never appears where it does not fit.
class ShowFitter : public QObject {
public:
    // The window is the parent, so the filter lives exactly as long as the window it refers to.
    explicit ShowFitter(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A show event that arrives while the first is still being handled passes through, so the
        // fitting does not nest.
        if (watched != &window_ || event->type() != QEvent::Show || inside_)
            return false;
        inside_ = true;
        // event is protected in QWidget but public in QObject; the call is virtual and still
        // reaches the window's own handler.
        static_cast<QObject&>(window_).event(event);
        inside_ = false;
        growToContents();
        fitToScreen(window_);
        // The window has had this event already; returning false would deliver it a second time.
        return true;
    }

    // A designed size can be short of what wrapped captions or a large font need: the
    // window grows to show its contents whole, and by a scroll bar's width where the screen
    // leaves it too low, so that only one bar is needed.
    void growToContents() {
        auto* area = window_.findChild<ContentsScrollArea*>();
        if (!area || !window_.layout())
            return;
        // Brings the layout up to date, so that the viewport measured below belongs to the
        // window's present size.
        window_.layout()->activate();
        const QWidget* contents = area->widget();
        // The viewport as it would be without scroll bars, so that a bar now showing does not
        // count as missing room.
        const QSize viewport = area->maximumViewportSize();
        QSize need = contents->minimumSizeHint().expandedTo(viewport);
        // The minimum height of wrapping captions is that at the minimum width.
        if (contents->hasHeightForWidth())
            need.setHeight(std::max(viewport.height(), contents->heightForWidth(need.width())));
        // Only the shortfall is added: contents that need 400 by 360 in a viewport of 400 by 300
        // make the window 60 higher.
        QSize size = window_.size() + (need - viewport).expandedTo(QSize(0, 0));
        if (QScreen* screen = window_.screen()) {
            const QSize room = screen->availableGeometry().size();
            int frame = window_.frameGeometry().height() - window_.height();
            // Before the frame exists both heights are equal, and the style's title bar height
            // stands in for it.
            if (frame <= 0)
                frame = window_.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window_);
            if (size.height() > room.height() - frame)
                size.rwidth() += area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            // The frame is not taken off here; fitToScreen, which runs next, does that.
            size = size.boundedTo(room);
        }
        if (size == window_.size())
            return;
        // Equal limits mean a fixed size, so both must move to keep it fixed. Otherwise raising
        // the maximum is enough for the resize to take effect.
        if (window_.minimumSize() == window_.maximumSize())
            window_.setFixedSize(size);
        else
            window_.setMaximumSize(window_.maximumSize().expandedTo(size));
        window_.resize(size);
    }

private:
    QWidget& window_;
    bool inside_ = false;
};

// Searches nested layouts too, and counts a widget that lies anywhere inside an item's own widget.
// A spacer holds nothing.
bool holds(QLayoutItem* item, const QWidget* widget) {
    if (QWidget* own = item->widget())
        return own == widget || own->isAncestorOf(widget);
    if (QLayout* layout = item->layout()) {
        for (int i = 0; i < layout->count(); ++i)
            if (holds(layout->itemAt(i), widget))
                return true;
    }
    return false;
}

// A layout item with its former place: cells and spans matter in a grid, stretch in a box.
struct Placed {
    QLayoutItem* item;
    int row, column, rowSpan, columnSpan, stretch;
};

// Adds an item taken from another layout; a widget's own item is replaced, so the widget
// follows the layout's parent.
void addTo(QLayout* layout, const Placed& placed) {
    QLayoutItem* item = placed.item;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        if (QWidget* widget = item->widget()) {
            grid->addWidget(widget, placed.row, placed.column, placed.rowSpan, placed.columnSpan,
                            item->alignment());
            // addWidget has made a new item for the widget, and the old one belongs to no layout
            // any more.
            delete item;
        } else if (QLayout* child = item->layout()) {
            grid->addLayout(child, placed.row, placed.column, placed.rowSpan, placed.columnSpan,
                            child->alignment());
        } else {
            grid->addItem(item, placed.row, placed.column, placed.rowSpan, placed.columnSpan,
                          item->alignment());
        }
        return;
    }
    auto* box = static_cast<QBoxLayout*>(layout);
    if (QWidget* widget = item->widget()) {
        box->addWidget(widget, placed.stretch, item->alignment());
        delete item;
    } else if (QLayout* child = item->layout()) {
        box->addLayout(child, placed.stretch);
    } else {
        box->addItem(item);
        // addItem takes no stretch, so it is set on the item just appended.
        box->setStretch(box->count() - 1, placed.stretch);
    }
}

} // namespace

void keepControlsReachable(QWidget& window, QWidget* keptInView) {
    new ShowFitter(window);
    QLayout* old = window.layout();
    auto* oldGrid = qobject_cast<QGridLayout*>(old);
    auto* oldBox = qobject_cast<QBoxLayout*>(old);
    if (!oldGrid && !oldBox)
        return;

    std::vector<Placed> items;
    // The index of the first top-level item that holds keptInView, or -1 when none does and
    // everything scrolls.
    int kept = -1;
    for (int i = 0; i < old->count(); ++i) {
        Placed placed{old->itemAt(i), 0, 0, 1, 1, 0};
        if (oldGrid)
            oldGrid->getItemPosition(i, &placed.row, &placed.column, &placed.rowSpan,
                                     &placed.columnSpan);
        else
            placed.stretch = oldBox->stretch(i);
        if (kept < 0 && keptInView && holds(placed.item, keptInView))
            kept = i;
        items.push_back(placed);
    }
    const QMargins margins = old->contentsMargins();
    const int spacing = oldGrid ? oldGrid->verticalSpacing() : oldBox->spacing();
    // A kept item at index 0 stays above the scroll area; one at any later index goes below it.
    const bool keptFirst = kept == 0;

    auto* area = new ContentsScrollArea(&window);
    area->setObjectName(QStringLiteral("contentsScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls, which scroll into view
    area->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("contents"));
    area->setWidget(contents);
    area->viewport()->setAutoFillBackground(false);
    // Must follow setWidget, which turns the contents' background filling on.
    contents->setAutoFillBackground(false);

    QLayout* inner = nullptr;
    if (oldGrid) {
        auto* grid = new QGridLayout(contents);
        grid->setHorizontalSpacing(oldGrid->horizontalSpacing());
        grid->setVerticalSpacing(oldGrid->verticalSpacing());
        grid->setOriginCorner(oldGrid->originCorner());
        // Row and column numbers carry over unchanged, so a kept item merely leaves its cells
        // empty here.
        for (int r = 0; r < oldGrid->rowCount(); ++r) {
            grid->setRowStretch(r, oldGrid->rowStretch(r));
            grid->setRowMinimumHeight(r, oldGrid->rowMinimumHeight(r));
        }
        for (int c = 0; c < oldGrid->columnCount(); ++c) {
            grid->setColumnStretch(c, oldGrid->columnStretch(c));
            grid->setColumnMinimumWidth(c, oldGrid->columnMinimumWidth(c));
        }
        inner = grid;
    } else {
        auto* box = new QBoxLayout(oldBox->direction(), contents);
        box->setSpacing(oldBox->spacing());
        inner = box;
    }
    // The kept row takes over the margin on its side. With margins of 9, a spacing of 6 and the
    // buttons last, the contents get 9 above and 0 below, the kept row 6 above and 9 below.
    inner->setContentsMargins(margins.left(), keptFirst ? 0 : margins.top(), margins.right(),
                              keptFirst || kept < 0 ? margins.bottom() : 0);

    // Taking the items out first keeps them alive when the old layout is deleted. That must happen
    // before the new one is made, as a widget has only one layout.
    while (old->count() > 0)
        old->takeAt(0);
    delete old;

    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* keptRow = new QVBoxLayout;
    keptRow->setContentsMargins(margins.left(), keptFirst ? margins.top() : spacing,
                                margins.right(), keptFirst ? spacing : margins.bottom());
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (i == kept) {
            Placed placed = items[static_cast<std::size_t>(i)];
            placed.stretch = 0;
            addTo(keptRow, placed);
        } else {
            addTo(inner, items[static_cast<std::size_t>(i)]);
        }
    }
    if (keptFirst)
        outer->addLayout(keptRow);
    // The only stretch in the outer layout: spare height goes to the scroll area, not to the kept
    // row.
    outer->addWidget(area, 1);
    if (kept > 0)
        outer->addLayout(keptRow);
    else if (kept < 0)
        delete keptRow;
}

QAction* makeAction(QWidget* owner, const QString& name, const QString& text,
                    const QString& iconName, const QKeySequence& shortcut) {
    auto* action = new QAction(QIcon::fromTheme(iconName), text, owner);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // Without this the shortcut would work only once the action was in a menu or tool bar.
    owner->addAction(action);
    return action;
}

} // namespace nivlaro
