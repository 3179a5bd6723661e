/*
 * Puts the questions and messages of Prompts on the screen with Qt's dialogs and message boxes.
 * The questions for a single file name differ only in filter, suffix and starting point and share
 * askFileName; openZoneFiles builds its own dialog because it can also return a folder. These
 * calls wait for the answer and give an empty result on cancel. openPrintDialog instead returns at
 * once and answers through its callback.
 */
#include "gui/common/QtPrompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace nivlaro {

namespace {
// Both spellings are listed for dialogs that tell capitals from small letters when matching names.
const QString DataFilter = QStringLiteral("Data Files (*.nfa *.NFA)");
const QString BalanceFilter = QStringLiteral("Water Balance Files (*.nwb *.NWB)");
const QString Title = QStringLiteral("Nivlaro");

// selected: a file name to select, or a path whose folder the dialog starts in and whose
// name (when it has one) is selected.
QString askFileName(QWidget* parent, QFileDialog::AcceptMode mode, const QString& filter,
                    const QString& suffix, const QString& selected = {},
                    const QString& folder = {}) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // Opening accepts only a file that exists, while saving must allow a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // Added when the typed name has no suffix: with "nfa", "north" comes back as "north.nfa".
    dialog.setDefaultSuffix(suffix);
    // The folder goes first, because a bare name given to selectFile is looked up in the dialog's
    // current folder.
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!selected.isEmpty())
        dialog.selectFile(selected);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

QStringList QtPrompts::openZoneFiles(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, QStringLiteral("Open zones"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(DataFilter);
    // The desktop's own dialog takes files or a folder, never both: ours takes either.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // Stays empty unless the folder button is pressed, which is how the return at the end tells
    // the two ways of accepting apart. The button's handler may hold it by reference because exec
    // ends before it goes out of scope.
    QStringList chosen;
    auto* wholeFolder = new QPushButton(QStringLiteral("Whole &folder"), &dialog);
    wholeFolder->setObjectName(QStringLiteral("wholeFolderButton"));
    wholeFolder->setAccessibleDescription(
        QStringLiteral("Open every project in the folder shown and its subfolders"));
    QObject::connect(wholeFolder, &QPushButton::clicked, &dialog, [&dialog, &chosen] {
        chosen = {dialog.directory().absolutePath()};
        // Called through QDialog because QFileDialog keeps done protected. Ending the dialog this
        // way also skips accept, which would act on the file names selected.
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    });
    // Qt's own dialog is laid out on a grid; rowCount is the index of the first free row, so the
    // button lands below everything else.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(wholeFolder, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return chosen.isEmpty() ? dialog.selectedFiles() : chosen;
}

QString QtPrompts::exportFileName(QWidget* parent, const QString& suggestedName,
                                  const QString& suffix) {
    // A suffix other than "csv" or "nwb" gets the Excel filter, while the suffix itself is still
    // passed on as the default one.
    const QString filter = suffix == QLatin1String("csv") ? QStringLiteral("CSV Files (*.csv)")
                           : suffix == QLatin1String("nwb")
                               ? BalanceFilter
                               : QStringLiteral("Excel Workbooks (*.xlsx)");
    return askFileName(parent, QFileDialog::AcceptSave, filter, suffix, suggestedName);
}

void QtPrompts::showInformation(QWidget* parent, const QString& message) {
    QMessageBox::information(parent, Title, message);
}

Prompts::Answer QtPrompts::askSaveChanges(QWidget* parent) {
    // Cancel is the default button, so pressing Enter without thinking neither saves nor discards
    // the changes.
    const auto button = QMessageBox::question(
        parent, Title, QStringLiteral("Save Changes ?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    return Answer::Cancel;
}

QString QtPrompts::openFileName(QWidget* parent, const QString& folder) {
    return askFileName(parent, QFileDialog::AcceptOpen, DataFilter, QStringLiteral("nfa"), {},
                       folder);
}

QString QtPrompts::openBalanceFileName(QWidget* parent, const QString& folder) {
    return askFileName(parent, QFileDialog::AcceptOpen, BalanceFilter, QStringLiteral("nwb"), {},
                       folder);
}

QString QtPrompts::saveFileName(QWidget* parent, const QString& suggestedPath) {
    const QFileInfo suggested(suggestedPath);
    if (suggestedPath.isEmpty())
        return askFileName(parent, QFileDialog::AcceptSave, DataFilter, QStringLiteral("nfa"));
    // True only for a folder that exists. Any other path is split for the last call:
    // "/data/north.nfa" starts in "/data" with "north.nfa" selected, and a missing folder
    // "/data/new" is treated as a file named "new".
    if (suggested.isDir())
        return askFileName(parent, QFileDialog::AcceptSave, DataFilter, QStringLiteral("nfa"), {},
                           suggested.absoluteFilePath());
    return askFileName(parent, QFileDialog::AcceptSave, DataFilter, QStringLiteral("nfa"),
                       suggested.fileName(), suggested.absolutePath());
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

void QtPrompts::openPrintDialog(QWidget* parent, std::shared_ptr<QPrinter> printer,
                                std::function<void(QPrinter&)> accepted) {
    // The dialog outlives this call and nothing here keeps its pointer, so it lives on the heap
    // and deletes itself once closed. It holds only a plain pointer to the printer.
    auto* dialog = new QPrintDialog(printer.get(), parent);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The connection keeps the printer for as long as the dialog lives.
    QObject::connect(dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), dialog,
                     [printer, accepted = std::move(accepted)](QPrinter*) { accepted(*printer); });
    // Unlike exec, open returns at once, so accepted runs after the caller has gone on.
    dialog->open();
}

} // namespace nivlaro
