/*
 * Puts the program's questions to the user through Qt's message boxes, file dialogs and print
 * classes. The three file name methods differ only in mode, filter and suffix and share
 * askFileName. An empty string from them means that no file was chosen, so callers must test for
 * it before opening or writing anything.
 */
#include "ui/Prompts.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>

namespace nivlaro {

namespace {
const QString DataFilter = QStringLiteral("Data Files (*.nfa *.NFA)");
const QString Title = QStringLiteral("Nivlaro");

QString askFileName(QWidget* parent, QFileDialog::AcceptMode mode, const QString& filter,
                    const QString& suffix, const QString& selected = {}) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // ExistingFile makes the dialog refuse a name that is not there; saving needs AnyFile so that
    // a new name can be typed.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // Completes a name typed without an extension: "north" becomes "north.pdf" when the suffix is
    // "pdf".
    dialog.setDefaultSuffix(suffix);
    if (!selected.isEmpty())
        dialog.selectFile(selected);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

bool Prompts::openDocument(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

Prompts::Answer QtPrompts::askSaveChanges(QWidget* parent) {
    const auto button = QMessageBox::question(
        parent, Title, QStringLiteral("Save Changes ?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    // Escape or closing the box also ends here, because Qt reports them as the Cancel button.
    return Answer::Cancel;
}

QString QtPrompts::openFileName(QWidget* parent) {
    return askFileName(parent, QFileDialog::AcceptOpen, DataFilter, QStringLiteral("nfa"));
}

QString QtPrompts::saveFileName(QWidget* parent) {
    return askFileName(parent, QFileDialog::AcceptSave, DataFilter, QStringLiteral("nfa"));
}

QString QtPrompts::pdfFileName(QWidget* parent, const QString& suggestedName) {
    return askFileName(parent, QFileDialog::AcceptSave, QStringLiteral("PDF Files (*.pdf)"),
                       QStringLiteral("pdf"), suggestedName);
}

void QtPrompts::showError(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, Title, message);
}

int QtPrompts::execModal(QDialog& dialog) {
    return dialog.exec();
}

std::unique_ptr<QPrinter> QtPrompts::defaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer the result is null, so the caller must check it before use.
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace nivlaro
