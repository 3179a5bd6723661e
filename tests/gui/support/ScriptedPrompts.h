#pragma once
// Prompts that tests script: queued answers and file names, recorded errors, and a
// handler that plays the person in front of each modal window.

#include "gui/common/Prompts.h"

#include <QStringList>
#include <deque>
#include <functional>

namespace nivlaro::test {

class ScriptedPrompts : public Prompts {
public:
    std::deque<Answer> saveAnswers; // Cancel when empty
    std::deque<QString> openNames;  // cancelled when empty
    std::deque<QString> saveNames;  // cancelled when empty
    std::deque<QString> pdfNames;   // cancelled when empty
    QStringList errors;             // every message shown in the error box
    QStringList information;        // every message shown in the information box
    QStringList asked;           // "save", "open", "saveas", "pdf", "print"... in the order asked
    QStringList openFolders;     // the folder each open dialog was started in
    QStringList saveSuggestions; // the path each save dialog was started on
    bool acceptPrint = false;    // the print dialog is accepted, else cancelled
    QString printerOutput;       // with acceptPrint, the PDF that stands in for the printer
    int printsAnswered = 0;      // accepted print dialogs whose pages have been written
    // Called with the visible dialog; its return value ends the modal run unless the
    // handler closed the dialog itself. Without a handler the dialog is rejected.
    std::function<int(QDialog&)> onModal;
    QStringList modalShown; // objectName (or class name) of each modal window

    Answer askSaveChanges(QWidget* parent) override;
    QString openFileName(QWidget* parent, const QString& folder) override;
    // Answered from openNames, asked as "openbalance".
    QString openBalanceFileName(QWidget* parent, const QString& folder) override;
    QString saveFileName(QWidget* parent, const QString& suggestedPath) override;
    QString pdfFileName(QWidget* parent, const QString& suggestedName) override;
    void showError(QWidget* parent, const QString& message) override;
    void showInformation(QWidget* parent, const QString& message) override;
    int execModal(QDialog& dialog) override;
    // Asked as "print"; answered as the real dialog is, once the command that opened it has
    // returned (QCoreApplication::processEvents() lets it answer).
    void openPrintDialog(QWidget* parent, std::shared_ptr<QPrinter> printer,
                         std::function<void(QPrinter&)> accepted) override;
    std::deque<QStringList> zoneSelections; // Open zones; cancelled when empty
    std::deque<QString> exportNames;        // CSV and workbook exports; cancelled when empty
    QStringList exportSuggestions;          // "NAME.SUFFIX" each export dialog offered
    QStringList openZoneFiles(QWidget* parent, const QString& folder) override;
    QString exportFileName(QWidget* parent, const QString& suggestedName,
                           const QString& suffix) override;
};

} // namespace nivlaro::test
