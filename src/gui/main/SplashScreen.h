/*
 * Declares a dialog that polls a clock and two flags to decide when to close: okToClose_, which
 * the owner sets through the property, and forceClose_, which a click sets.
 */
#pragma once
// The splash window of the start-up, also shown as the about box.

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QTimer;

namespace nivlaro {

class SplashScreen : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool okToClose READ okToClose WRITE setOkToClose)
public:
    // Milliseconds of real time; tests pass their own clock.
    using TickSource = std::function<qint64()>;
    static TickSource systemTicks();

    explicit SplashScreen(QWidget* parent = nullptr, TickSource ticks = {});

    bool okToClose() const { return okToClose_; }
    void setOkToClose(bool value) { okToClose_ = value; }
    bool forceClose() const { return forceClose_; }

public Q_SLOTS:
    void closeOnClick();
    void closeWhenDue();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer* closeTimer_ = nullptr;
    void buildUi();

    TickSource ticks_;
    // The reading of ticks_ that the elapsed time is measured from.
    qint64 startTicks_ = 0;
    // Starts false, so without a click the window outlasts its minimum time until the owner gives
    // leave.
    bool okToClose_ = false;
    bool forceClose_ = false;

    // The widgets below belong to their Qt parents, which delete them. The pictures are held as
    // QWidget because their class is local to the source file.
    QFrame* mainPanel_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QWidget* dropPicture_ = nullptr;
    QFrame* logoPanel_ = nullptr;
    QWidget* towerPicture_ = nullptr;
    QWidget* zonePicture_ = nullptr;
    QPlainTextEdit* noticeText_ = nullptr;
};

} // namespace nivlaro
