#pragma once
// The user guide in a window of the program, so help works without a browser: its links,
// pictures and contents are followed inside the window; links out of the guide go to the
// desktop.

#include <QWidget>

class QPushButton;
class QTextBrowser;
class QTextTable;
class QUrl;

namespace nivlaro {

// A table of the guide in words: its headings, then each row with every cell after its heading.
QString tableInWords(QTextTable& table);

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the guide at guidePath (an HTML file), at the section of that anchor if one is
    // given; a second call for the same section only brings the window to the front.
    void showGuide(const QString& guidePath, const QString& section = {});
    QTextBrowser& browser() const { return *browser_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followTitle();
    void describeTableAtCursor();

    QTextBrowser* browser_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* forwardButton_ = nullptr;
    QPushButton* contentsButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QString guidePath_;
};

} // namespace nivlaro
