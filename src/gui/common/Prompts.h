#pragma once
// Everything a person answers, the print dialog too, goes through this interface, so tests can
// script the answers and no test blocks on a modal box.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QPrinter;
class QWidget;

namespace nivlaro {

class Prompts {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Prompts() = default;

    virtual Answer askSaveChanges(QWidget* parent) = 0; // "Save Changes ?"
    // The open dialog, started in folder (where the last project lies; empty: the dialog's
    // own choice). Empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& folder = {}) = 0;
    // The save dialog, started on suggestedPath: a file whose name is already selected, so
    // that confirming saves it again, or a folder alone. Empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& suggestedPath = {}) = 0;
    // The PDF that "Export PDF..." writes.
    virtual QString pdfFileName(QWidget* parent, const QString& suggestedName) = 0;
    virtual void showError(QWidget* parent, const QString& message) = 0;
    // Something the user is told that is no error (the work goes on), in an information box.
    virtual void showInformation(QWidget* parent, const QString& message) = 0;
    // Every modal window is shown through here; returns the dialog's result.
    virtual int execModal(QDialog& dialog) = 0;
    // The print dialog over printer, opened without waiting on it (modal to parent's window);
    // accepted runs with the printer as set up there once the person presses Print, never on
    // Cancel.
    virtual void openPrintDialog(QWidget* parent, std::shared_ptr<QPrinter> printer,
                                 std::function<void(QPrinter&)> accepted) = 0;
    // Open zones: several project files, or one folder (its subfolders are read too), started
    // in folder. Empty when cancelled.
    virtual QStringList openZoneFiles(QWidget* parent, const QString& folder) = 0;
    // The open dialog for a water balance file (.nwb), started in folder. Empty when cancelled.
    virtual QString openBalanceFileName(QWidget* parent, const QString& folder) = 0;
    // The export dialog for a table: suffix "csv" or "xlsx" (or "nwb", a water balance to
    // save), started on suggestedName.
    // Empty when cancelled.
    virtual QString exportFileName(QWidget* parent, const QString& suggestedName,
                                   const QString& suffix) = 0;
};

} // namespace nivlaro
