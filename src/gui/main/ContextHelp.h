#pragma once
// F1 in any window of the program opens the user guide at that window's section: the
// section of the innermost widget around the focus that has one (a dialog's page), else the
// window's own.

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace nivlaro {

// The guide's section (its anchor) for a window or page by object name; empty for none.
QString helpSectionFor(const QWidget* widget);

class ContextHelp : public QObject {
    Q_OBJECT
public:
    // open(window, section) shows the guide over window at section. Watches every window of
    // the application while it lives.
    explicit ContextHelp(std::function<void(QWidget*, const QString&)> open,
                         QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QWidget*, const QString&)> open_;
};

} // namespace nivlaro
