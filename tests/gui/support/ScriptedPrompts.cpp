/*
 * Answers each prompt from a queue filled beforehand and logs what was asked, so a window's
 * commands run without anyone at the screen. File and save questions log first, then take the next
 * answer through one shared helper. Dialogs are really shown and handed to the test's handler,
 * while an accepted print job is put off to the event loop.
 */
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QPrinter>

namespace nivlaro::test {

namespace {
template <class T> T take(std::deque<T>& queue, T fallback) {
    if (queue.empty())
        return fallback;
    // Copied before the pop, which destroys the element that front() refers to.
    T value = queue.front();
    queue.pop_front();
    return value;
}
} // namespace

Prompts::Answer ScriptedPrompts::askSaveChanges(QWidget*) {
    asked << QStringLiteral("save");
    return take(saveAnswers, Answer::Cancel);
}

QString ScriptedPrompts::openFileName(QWidget*, const QString& folder) {
    asked << QStringLiteral("open");
    openFolders << folder;
    return take(openNames, QString());
}

QString ScriptedPrompts::openBalanceFileName(QWidget*, const QString& folder) {
    asked << QStringLiteral("openbalance");
    openFolders << folder;
    // Shares its queue with openFileName, so a test must queue names for both in the order the
    // dialogs will open.
    return take(openNames, QString());
}

QString ScriptedPrompts::saveFileName(QWidget*, const QString& suggestedPath) {
    asked << QStringLiteral("saveas");
    saveSuggestions << suggestedPath;
    return take(saveNames, QString());
}

QString ScriptedPrompts::pdfFileName(QWidget*, const QString&) {
    asked << QStringLiteral("pdf");
    return take(pdfNames, QString());
}

QStringList ScriptedPrompts::openZoneFiles(QWidget*, const QString&) {
    asked << QStringLiteral("zones");
    return take(zoneSelections, QStringList());
}

QString ScriptedPrompts::exportFileName(QWidget*, const QString& suggestedName,
                                        const QString& suffix) {
    asked << QStringLiteral("export");
    exportSuggestions << suggestedName + QLatin1Char('.') + suffix;
    return take(exportNames, QString());
}

void ScriptedPrompts::showError(QWidget*, const QString& message) {
    errors << message;
}

void ScriptedPrompts::showInformation(QWidget*, const QString& message) {
    information << message;
}

int ScriptedPrompts::execModal(QDialog& dialog) {
    modalShown << (dialog.objectName().isEmpty()
                       ? QString::fromLatin1(dialog.metaObject()->className())
                       : dialog.objectName());
    // Clears a result left by an earlier run of the same dialog, which would otherwise be returned
    // if the handler only hides it.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QApplication::processEvents();
    const int result = onModal ? onModal(dialog) : QDialog::Rejected;
    // A handler that called accept() has already hidden the dialog, so its Accepted stands even if
    // the handler returns 0.
    if (dialog.isVisible())
        dialog.done(result);
    return dialog.result();
}

void ScriptedPrompts::openPrintDialog(QWidget*, std::shared_ptr<QPrinter> printer,
                                      std::function<void(QPrinter&)> accepted) {
    asked << QStringLiteral("print");
    if (!acceptPrint)
        return;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(printerOutput);
    QMetaObject::invokeMethod(
        qApp,
        [this, printer, accepted = std::move(accepted)] {
            // The captured shared pointer keeps the printer alive until this runs; counting
            // afterwards means a raised count implies the callback has returned.
            accepted(*printer);
            ++printsAnswered;
        },
        Qt::QueuedConnection);
}

} // namespace nivlaro::test
