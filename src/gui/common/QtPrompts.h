/*
 * Declares the Prompts implementation that asks real people through Qt's dialogs, with no state of
 * its own.
 */
#pragma once

#include "gui/common/Prompts.h"

namespace nivlaro {

// The real boxes and dialogs.
class QtPrompts : public Prompts {
public:
    Answer askSaveChanges(QWidget* parent) override;
    // The overrides repeat no default arguments: a call through Prompts may leave out the folder,
    // one through QtPrompts has to pass it.
    QString openFileName(QWidget* parent, const QString& folder) override;
    QString openBalanceFileName(QWidget* parent, const QString& folder) override;
    QString saveFileName(QWidget* parent, const QString& suggestedPath) override;
    QString pdfFileName(QWidget* parent, const QString& suggestedName) override;
    void showError(QWidget* parent, const QString& message) override;
    void showInformation(QWidget* parent, const QString& message) override;
    QStringList openZoneFiles(QWidget* parent, const QString& folder) override;
    QString exportFileName(QWidget* parent, const QString& suggestedName,
                           const QString& suffix) override;
    int execModal(QDialog& dialog) override;
    // Returns before the answer, so whatever accepted refers to must last as long as the dialog.
    void openPrintDialog(QWidget* parent, std::shared_ptr<QPrinter> printer,
                         std::function<void(QPrinter&)> accepted) override;
};

} // namespace nivlaro
