/*
 * Shows the HTML guide in a text browser with buttons for moving through it. The browser drives
 * the rest by signals: its history switches the Back and Forward buttons, a change of source sets
 * the window title, and a move of the text cursor updates the description that screen readers get.
 * That description is the table under the cursor put into words, or empty outside a table. Opening
 * the guide again reuses the window and the page already loaded.
 */
#include "gui/help/HelpWindow.h"

#include "gui/common/DialogHelpers.h"
#include "gui/common/WindowRole.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextTable>
#include <QUrl>
#include <QVBoxLayout>

namespace nivlaro {

namespace {

// Selects from the cell's first to its last position. Qt marks paragraph breaks in selected text
// with a separator character, so two paragraphs "Night" and "flow" come out as "Night flow".
QString cellText(QTextTable& table, int row, int column) {
    const QTextTableCell cell = table.cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(' ')).simplified();
}

} // namespace

// Row 0 is taken as the headings and left out of the count. A table of two rows reads: "Table of 1
// rows under the headings Key, Action. Row 1: Key: F1; Action: Help."
QString tableInWords(QTextTable& table) {
    const int columns = table.columns();
    QStringList headings;
    for (int c = 0; c < columns; ++c)
        headings << cellText(table, 0, c);
    QString text = QStringLiteral("Table of %1 rows under the headings %2.")
                       .arg(table.rows() - 1)
                       .arg(headings.join(QStringLiteral(", ")));
    for (int r = 1; r < table.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << headings[c] + QStringLiteral(": ") + cellText(table, r, c);
        text += QStringLiteral(" Row %1: ").arg(r) + cells.join(QStringLiteral("; ")) +
                QLatin1Char('.');
    }
    return text;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // The role is decided when the accessible interface is first created, so the mark has to be
    // set by then.
    exposeAsWindow(*this); // before anything asks for the accessible interface
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    setAccessibleName(QStringLiteral("Help"));

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setAccessibleName(QStringLiteral("User guide"));
    browser_->setOpenLinks(true);
    // Links out of the guide (web addresses, mail) belong to the desktop.
    browser_->setOpenExternalLinks(true);
    // Tab moves from link to link and Enter follows it, as the arrow keys scroll.
    browser_->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);

    backButton_ = makeDialogButton(this, QStringLiteral("backButton"), QStringLiteral("&Back"),
                                   QStringLiteral("The page shown before (Alt+Left)"));
    forwardButton_ =
        makeDialogButton(this, QStringLiteral("forwardButton"), QStringLiteral("&Forward"),
                         QStringLiteral("The page shown after (Alt+Right)"));
    contentsButton_ =
        makeDialogButton(this, QStringLiteral("contentsButton"), QStringLiteral("&Contents"),
                         QStringLiteral("The start of the guide"));
    closeButton_ = makeDialogButton(this, QStringLiteral("closeButton"), QStringLiteral("C&lose"),
                                    QStringLiteral("Closes the help (Esc)"));
    // There is no history yet; the availability signals connected below enable these buttons once
    // there is.
    backButton_->setEnabled(false);
    forwardButton_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(backButton_);
    buttons->addWidget(forwardButton_);
    buttons->addWidget(contentsButton_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);
    // The text comes first in the chain although the buttons stand above it in the window.
    setTabChain({browser_, backButton_, forwardButton_, contentsButton_, closeButton_});

    connect(backButton_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forwardButton_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(contentsButton_, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::followTitle);
    connect(browser_, &QTextBrowser::cursorPositionChanged, this,
            &HelpWindow::describeTableAtCursor);

    resize(760, 640);
    keepControlsReachable(*this, closeButton_);
}

void HelpWindow::showGuide(const QString& guidePath, const QString& section) {
    // For a guide already loaded this is skipped, so without a section the reader finds the page
    // and place as they were left.
    if (guidePath != guidePath_) {
        guidePath_ = guidePath;
        // The guide's pictures lie beside it.
        browser_->setSearchPaths({QFileInfo(guidePath).absolutePath()});
        browser_->setSource(QUrl::fromLocalFile(guidePath));
        // Must follow setSource, so that Back can't lead to the guide shown before.
        browser_->clearHistory();
    }
    if (!section.isEmpty()) {
        // The section becomes the address's fragment: guide.html with section "leaks" is
        // guide.html#leaks. If that is already the source, nothing is set and the scroll position
        // stays.
        QUrl at = QUrl::fromLocalFile(guidePath);
        at.setFragment(section);
        if (browser_->source() != at)
            browser_->setSource(at);
    }
    // Fitting is done just when the window comes up, so one already open keeps the size and place
    // the user gave it.
    if (!isVisible()) {
        show();
        fitToScreen(*this);
    }
    // Qt counts a minimised window as visible, so the test above doesn't cover it. Clearing this
    // one flag leaves a maximised state as it was.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    // With the focus in the text, the arrow keys scroll and Tab finds links straight away.
    browser_->setFocus();
}

// A screen reader hears the guide's text but not its tables' shape: inside a table the
// browser's description reads it row by row with the headings.
void HelpWindow::describeTableAtCursor() {
    QTextTable* table = browser_->textCursor().currentTable();
    const QString description = table ? tableInWords(*table) : QString();
    // The cursor signal comes with each move, and setting a description notifies assistive tools;
    // the comparison spares them repeats while the cursor stays in one table.
    if (description == browser_->accessibleDescription())
        return;
    browser_->setAccessibleDescription(description);
}

void HelpWindow::followTitle() {
    const QString title = browser_->documentTitle();
    // A page without a title falls back to "Help", so the window doesn't keep the name of the page
    // before.
    setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
    setAccessibleName(windowTitle());
}

// Gets the keys that the focused child leaves unhandled. Escape counts only without modifiers, and
// what isn't matched goes to the base class so that it can travel on.
void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    if (event->modifiers() == Qt::AltModifier) {
        if (event->key() == Qt::Key_Left) {
            browser_->backward();
            return;
        }
        if (event->key() == Qt::Key_Right) {
            browser_->forward();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace nivlaro
