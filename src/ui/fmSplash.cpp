/*
 * Shows a frameless window of fixed size with the program's name, version, pictures and a
 * disclaimer, which closes by itself. The constructor lays everything out in pixels and ends with
 * FormCreate, which notes the start tick and starts a 500 ms timer. Clicks only set FForceClose,
 * through mousePressEvent for the dialog itself and eventFilter for the parts on it. Timer1Timer
 * does the closing: after a click, or once more than 3000 ms have passed and FOKToClose allows it.
 * The time comes from a tick source that the caller can replace.
 */
#include "ui/fmSplash.h"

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
    // renderer_ is both a member and a child of this widget. Members are destroyed before the
    // QWidget base deletes its children, and the renderer leaves the child list as it goes, so it
    // is not deleted twice.
    Picture(const QString& resource, QWidget* parent)
        : QWidget(parent), renderer_(resource, this) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QSizeF size = renderer_.defaultSize();
        // An SVG that could not be loaded has an empty default size; the widget then stays blank.
        if (size.isEmpty())
            return;
        // The picture is scaled until one side fits, and target centres it along the other: a
        // square picture in a widget of 121 by 73 becomes 73 by 73 and starts at x = 24, y = 0.
        size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
        const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2,
                            size.width(), size.height());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer_.render(&painter, target);
    }

private:
    QSvgRenderer renderer_;
};

// Sized in pixels rather than points, so the text keeps its proportion to the fixed geometry
// whatever the font resolution.
QFont PixelFont(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// Labels draw with WindowText, the text box with Text on Base, so setting all three roles serves
// both kinds. The transparent Base lets the blue panel show behind the text.
void WhiteText(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Base, Qt::transparent);
    widget->setPalette(palette);
}
} // namespace

// steady_clock does not follow changes of the system time, so these can neither cut the wait short
// nor stretch it. Its zero point is arbitrary: only the difference of two ticks means anything.
TfrmSplash::TickSource TfrmSplash::SystemTicks() {
    return [] {
        using namespace std::chrono;
        return static_cast<qint64>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
}

// An empty ticks falls back to SystemTicks, which matters because FormCreate calls ticks_ before
// the constructor returns.
TfrmSplash::TfrmSplash(QWidget* parent, TickSource ticks)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ticks_(ticks ? std::move(ticks) : SystemTicks()) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Nivlaro"));
    setAccessibleName(QStringLiteral("Nivlaro v4.6"));
    setFixedSize(547, 315);
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    panMain = new QFrame(this);
    panMain->setObjectName(QStringLiteral("panMain"));
    // At 545 by 313 inside 547 by 315, the panel leaves one pixel of the white dialog visible on
    // each side.
    panMain->setGeometry(1, 1, 545, 313);
    panMain->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, PanelBlue);
    panMain->setPalette(palette);

    labAppName = new QLabel(panMain);
    labAppName->setObjectName(QStringLiteral("labAppName"));
    labAppName->setGeometry(32, 16, 120, 33);
    labAppName->setFont(PixelFont(QStringLiteral("Tahoma"), 27));
    WhiteText(labAppName);

    labAppVersion = new QLabel(panMain);
    labAppVersion->setObjectName(QStringLiteral("labAppVersion"));
    labAppVersion->setGeometry(33, 52, 83, 21);
    labAppVersion->setFont(PixelFont(QStringLiteral("Segoe UI"), 16));
    WhiteText(labAppVersion);

    Image3 = new Picture(QStringLiteral(":/resources/splash-drop.svg"), panMain);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(496, 8, 33, 41);

    panLogo = new QFrame(panMain);
    panLogo->setObjectName(QStringLiteral("panLogo"));
    panLogo->setGeometry(33, 88, 233, 137);
    panLogo->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, Qt::white);
    panLogo->setPalette(palette);

    Image1 = new Picture(QStringLiteral(":/resources/splash-tower.svg"), panLogo);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 65, 129);
    Image2 = new Picture(QStringLiteral(":/resources/splash-zone.svg"), panLogo);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(96, 41, 121, 73);

    Memo1 = new QPlainTextEdit(panMain);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(32, 239, 425, 65);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::NoTextInteraction);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->viewport()->setCursor(Qt::ArrowCursor);
    Memo1->document()->setDocumentMargin(0);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    WhiteText(Memo1);
    Memo1->viewport()->setAutoFillBackground(false);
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
    QFont memoFont = PixelFont(QStringLiteral("Segoe UI"), 11);
    // The room is 425 - 4 = 421 pixels. If the widest line takes 450 at size 11 and 410 at size
    // 10, the loop stops at 10. Size 8 is the floor and is taken without measuring, even if a line
    // is still too wide. Trailing blanks are trimmed because they show nothing.
    while (memoFont.pixelSize() > 8) {
        const QFontMetrics metrics(memoFont);
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()));
        if (widest <= Memo1->width() - 4)
            break;
        memoFont.setPixelSize(memoFont.pixelSize() - 1);
    }
    Memo1->setFont(memoFont);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->setAccessibleName(QStringLiteral("Disclaimer"));

    // A click on any part but the two labels closes the window at the next tick.
    for (QObject* part : {static_cast<QObject*>(panMain), static_cast<QObject*>(Image3),
                          static_cast<QObject*>(panLogo), static_cast<QObject*>(Image1),
                          static_cast<QObject*>(Image2), static_cast<QObject*>(Memo1->viewport()),
                          static_cast<QObject*>(labAppName), static_cast<QObject*>(labAppVersion)})
        part->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);

    // Comes last because it writes to both labels and starts Timer1.
    FormCreate();
}

void TfrmSplash::FormCreate() {
    FStartTicks = ticks_();
    labAppName->setText(QStringLiteral("Nivlaro"));
    labAppVersion->setText(QStringLiteral("v4.6"));
    Timer1->start();
    FForceClose = false;
}

// Overrides both the minimum time and FOKToClose, but leaves the closing to Timer1Timer, up to 500
// ms later.
void TfrmSplash::FormClick() {
    FForceClose = true;
}

// The comparison is strict: at exactly 3000 ms the window stays until a later tick. While
// FOKToClose is false, time alone does not close it, and the test is repeated at each tick.
void TfrmSplash::Timer1Timer() {
    if (FForceClose || (ticks_() - FStartTicks > 3000 && FOKToClose))
        close();
}

// Reached by presses on the dialog's own surface, the thin edge around panMain; presses on the
// parts end in eventFilter.
void TfrmSplash::mousePressEvent(QMouseEvent* event) {
    FormClick();
    event->accept();
}

// Presses are consumed here, so none travels on from a part to its parent. The second press of a
// quick pair arrives as a double click and counts too. For the disclaimer the watched object is
// its viewport, since that is where a scrolling widget receives the mouse.
bool TfrmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // The labels take the click without acting, so it does not reach the panel below.
        if (watched != labAppName && watched != labAppVersion)
            FormClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace nivlaro
