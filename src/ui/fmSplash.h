/*
 * A dialog that reads time through a replaceable callable, so a caller can drive it with a clock
 * of its own. Of its two closing flags, outside code can set one, also by name through the Qt
 * property system, but can only read the other.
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

class TfrmSplash : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool OKToClose READ OKToClose WRITE SetOKToClose)
public:
    // Milliseconds of real time; tests pass their own clock.
    using TickSource = std::function<qint64()>;
    static TickSource SystemTicks();

    // The default for ticks is an empty function, which throws std::bad_function_call if it is
    // called as it stands.
    explicit TfrmSplash(QWidget* parent = nullptr, TickSource ticks = {});

    bool OKToClose() const { return FOKToClose; }
    void SetOKToClose(bool value) { FOKToClose = value; }
    bool ForceClose() const { return FForceClose; }

    QTimer* Timer1 = nullptr;

public Q_SLOTS:
    void FormClick();
    void Timer1Timer();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();

    TickSource ticks_;
    qint64 FStartTicks = 0;
    bool FOKToClose = false;
    bool FForceClose = false;

    QFrame* panMain = nullptr;
    QLabel* labAppName = nullptr;
    QLabel* labAppVersion = nullptr;
    QWidget* Image3 = nullptr;
    QFrame* panLogo = nullptr;
    QWidget* Image1 = nullptr;
    QWidget* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};

} // namespace nivlaro
