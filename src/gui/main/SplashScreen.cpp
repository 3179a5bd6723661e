/*
 * Builds a frameless, stay-on-top window of fixed size and lets it close itself. The constructor
 * lays out panels, pictures and text, installs an event filter on them and ends in buildUi, which
 * records the start tick and starts a timer. Clicks just set forceClose_; the timer's slot
 * closeWhenDue does the closing, either because of that flag or because enough time has passed and
 * okToClose_ has been set from outside. Time readings come through ticks_, so a caller can replace
 * the clock.
 */
#include "gui/main/SplashScreen.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringList>
#include <QSvgRenderer>
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace nivlaro {

namespace {
const QColor PanelBlue(0, 116, 188);

// A bundled picture, stretched to the widget but keeping its proportions.
class Picture : public QWidget {
public:
    Picture(const QString& resource, QWidget* parent)
        : QWidget(parent), renderer_(resource, this) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QSizeF size = renderer_.defaultSize();
        // A picture that did not load has an empty default size; returning here leaves the widget
        // blank instead of scaling from nothing.
        if (size.isEmpty())
            return;
        // Fits the picture inside the widget and centres it. In a widget of 33 by 41 a square
        // picture becomes 33 by 33 and starts at y = (41 - 33) / 2 = 4.
        size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
        const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2,
                            size.width(), size.height());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer_.render(&painter, target);
    }

private:
    // The widget is also this member's QObject parent. That is no double deletion: the member is
    // destroyed first and leaves the child list before the QWidget base deletes its children.
    QSvgRenderer renderer_;
};

// Sizes in pixels, not points, keep the text in step with the fixed pixel geometry of the window
// whatever the screen's dpi.
QFont pixelFont(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

void whiteText(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    // Matters for the notice text, whose background would otherwise be painted over the blue
    // panel.
    palette.setColor(QPalette::Base, Qt::transparent);
    widget->setPalette(palette);
}
} // namespace

// A steady clock does not jump when the system time is changed, so the waiting time cannot be cut
// short or stretched. Its starting point is arbitrary: use differences between readings, not
// single values.
SplashScreen::TickSource SplashScreen::systemTicks() {
    return [] {
        using namespace std::chrono;
        return static_cast<qint64>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
}

// An empty ticks is replaced by systemTicks, because calling an empty std::function throws and
// buildUi reads the clock before the constructor ends.
SplashScreen::SplashScreen(QWidget* parent, TickSource ticks)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ticks_(ticks ? std::move(ticks) : systemTicks()) {
    setObjectName(QStringLiteral("splashScreen"));
    setWindowTitle(QStringLiteral("Nivlaro"));
    setAccessibleName(QStringLiteral("Nivlaro v4.6"));
    setFixedSize(547, 315);
    setFont(pixelFont(QStringLiteral("Tahoma"), 11));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    mainPanel_ = new QFrame(this);
    mainPanel_->setObjectName(QStringLiteral("mainPanel"));
    // Inset by one pixel on each side (1 + 545 + 1 = 547, 1 + 313 + 1 = 315), so the white dialog
    // shows as a thin border.
    mainPanel_->setGeometry(1, 1, 545, 313);
    mainPanel_->setAutoFillBackground(true);
    // One palette object serves the dialog and both panels in turn. Each setPalette takes the
    // values of that moment, so changing the colour afterwards leaves the earlier widgets alone.
    palette.setColor(QPalette::Window, PanelBlue);
    mainPanel_->setPalette(palette);

    nameLabel_ = new QLabel(mainPanel_);
    nameLabel_->setObjectName(QStringLiteral("nameLabel"));
    nameLabel_->setGeometry(32, 16, 120, 33);
    nameLabel_->setFont(pixelFont(QStringLiteral("Tahoma"), 27));
    whiteText(nameLabel_);

    versionLabel_ = new QLabel(mainPanel_);
    versionLabel_->setObjectName(QStringLiteral("versionLabel"));
    versionLabel_->setGeometry(33, 52, 83, 21);
    versionLabel_->setFont(pixelFont(QStringLiteral("Segoe UI"), 16));
    whiteText(versionLabel_);

    dropPicture_ = new Picture(QStringLiteral(":/resources/splash-drop.svg"), mainPanel_);
    dropPicture_->setObjectName(QStringLiteral("dropPicture"));
    dropPicture_->setGeometry(496, 8, 33, 41);

    logoPanel_ = new QFrame(mainPanel_);
    logoPanel_->setObjectName(QStringLiteral("logoPanel"));
    logoPanel_->setGeometry(33, 88, 233, 137);
    logoPanel_->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, Qt::white);
    logoPanel_->setPalette(palette);

    towerPicture_ = new Picture(QStringLiteral(":/resources/splash-tower.svg"), logoPanel_);
    towerPicture_->setObjectName(QStringLiteral("towerPicture"));
    towerPicture_->setGeometry(8, 8, 65, 129);
    zonePicture_ = new Picture(QStringLiteral(":/resources/splash-zone.svg"), logoPanel_);
    zonePicture_->setObjectName(QStringLiteral("zonePicture"));
    zonePicture_->setGeometry(96, 41, 121, 73);

    noticeText_ = new QPlainTextEdit(mainPanel_);
    noticeText_->setObjectName(QStringLiteral("noticeText"));
    noticeText_->setGeometry(32, 239, 425, 65);
    noticeText_->setFrameShape(QFrame::NoFrame);
    noticeText_->setReadOnly(true);
    // The text box serves as a plain label: no selection, no focus and no scroll bars. Mouse
    // events in it go to its viewport, which is why the event filter below is installed there and
    // not on the box.
    noticeText_->setTextInteractionFlags(Qt::NoTextInteraction);
    noticeText_->setFocusPolicy(Qt::NoFocus);
    noticeText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    noticeText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    noticeText_->viewport()->setCursor(Qt::ArrowCursor);
    noticeText_->document()->setDocumentMargin(0);
    noticeText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    whiteText(noticeText_);
    noticeText_->viewport()->setAutoFillBackground(false);
    const QStringList lines = {
        QStringLiteral(
            "Whilst every effort has been made by the developers to ensure that Nivlaro "),
        QStringLiteral(
            "is free from error, those using the model do so at their own risk. The developers "),
        QStringLiteral("of Nivlaro accept no liability of any nature for losses (direct or "
                       "indirect)incurred "),
        QStringLiteral("through the use of this model."),
    };
    // Each line stays one line: where the font falls back to a wider one, a smaller size.
    QFont memoFont = pixelFont(QStringLiteral("Segoe UI"), 11);
    // Steps down from 11 pixels until the widest line fits in 425 - 4 = 421. A widest line of 430
    // at 11 pixels leads to 10 and a new measurement. Size 8 is accepted without measuring, so the
    // loop ends even when nothing fits.
    while (memoFont.pixelSize() > 8) {
        const QFontMetrics metrics(memoFont);
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()));
        if (widest <= noticeText_->width() - 4)
            break;
        memoFont.setPixelSize(memoFont.pixelSize() - 1);
    }
    noticeText_->setFont(memoFont);
    noticeText_->setPlainText(lines.join(QLatin1Char('\n')));
    noticeText_->setAccessibleName(QStringLiteral("Disclaimer"));

    // A click on any part but the two labels closes the window at the next tick.
    for (QObject* part :
         {static_cast<QObject*>(mainPanel_), static_cast<QObject*>(dropPicture_),
          static_cast<QObject*>(logoPanel_), static_cast<QObject*>(towerPicture_),
          static_cast<QObject*>(zonePicture_), static_cast<QObject*>(noticeText_->viewport()),
          static_cast<QObject*>(nameLabel_), static_cast<QObject*>(versionLabel_)})
        part->installEventFilter(this);

    closeTimer_ = new QTimer(this);
    closeTimer_->setObjectName(QStringLiteral("closeTimer"));
    // The interval sets how finely closing is timed: a click takes effect at the next tick, up to
    // about half a second later.
    closeTimer_->setInterval(500);
    connect(closeTimer_, &QTimer::timeout, this, &SplashScreen::closeWhenDue);

    buildUi();
}

// Needs the labels and the timer, so it runs at the very end of the constructor. The waiting time
// therefore counts from construction, not from the moment the window is shown.
void SplashScreen::buildUi() {
    startTicks_ = ticks_();
    nameLabel_->setText(QStringLiteral("Nivlaro"));
    versionLabel_->setText(QStringLiteral("v4.6"));
    closeTimer_->start();
    forceClose_ = false;
}

void SplashScreen::closeOnClick() {
    forceClose_ = true;
}

// The limit is strict. With a start at 10000, a tick at 13000 gives 3000 and does nothing; the one
// at 13500 closes if okToClose_ is set. If it is set later, the next tick closes. A click needs
// neither the time nor okToClose_.
void SplashScreen::closeWhenDue() {
    if (forceClose_ || (ticks_() - startTicks_ > 3000 && okToClose_))
        close();
}

// Reached by presses on the dialog's own surface, such as the thin border; those on the panel and
// its parts are consumed in eventFilter.
void SplashScreen::mousePressEvent(QMouseEvent* event) {
    closeOnClick();
    event->accept();
}

// Double clicks are handled too, because the second press of a quick pair arrives as
// MouseButtonDblClick and not as a press.
bool SplashScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // The labels take the click without acting, so it does not reach the panel below.
        if (watched != nameLabel_ && watched != versionLabel_)
            closeOnClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace nivlaro
