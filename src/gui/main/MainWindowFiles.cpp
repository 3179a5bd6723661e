// The main window's file commands: new, open, save, the save prompt and the exports.
#include "gui/main/MainWindow.h"

#include "analysis/ExportTables.h"
#include "files/ProjectLoad.h"
#include "files/ProjectStorage.h"
#include "files/SettingsPath.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ElidedLabel.h"
#include "gui/common/Printing.h"
#include "gui/common/SpreadsheetExport.h"
#include "gui/common/ZoneTableModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <filesystem>

namespace nivlaro {

namespace {
// Moves the project between the window and the disk, and keeps the file name, folder and table in
// step with it. fillFromProject has to come first, since it creates the settings from which the
// last file is read. New and Open go through offerToSave before they replace the project; loading
// and saving then record the path in projectFile_ and projectFolder_, where the next file dialog
// starts. Failures travel as exceptions to the guard around the command, so the order of the steps
// decides what state a failure leaves behind.
std::filesystem::path localPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}
} // namespace

void MainWindow::fillFromProject() {
    const QString executable =
        executablePath_.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath_;
    // The settings path follows from the executable's path, and settings_ is replaced before
    // anything reads the last file from it.
    iniFileName_ = QString::fromStdString(settingsFilePath(executable.toStdString()));
    settings_ = Settings(iniFileName_, Settings::fallbackFor(iniFileName_, configFolder_));
    refreshTable();
    // A startup file takes precedence, and the last project is then not tried at all.
    if (!startupFile_.isEmpty()) {
        loadProject(startupFile_);
        return;
    }
    // A last file that has since been moved or deleted is skipped without a message, and the
    // project stays as it was.
    const QString last = settings_.readLastFile();
    if (!last.isEmpty() && QFileInfo(last).isFile())
        loadProject(last);
}

bool MainWindow::offerToSave(bool saveDialogCancelStops) {
    if (project_.dataSaved)
        return true;
    switch (prompts_.askSaveChanges(this)) {
    case Prompts::Answer::Yes: {
        const QString name = prompts_.saveFileName(this, saveSuggestion());
        // With the file dialog cancelled nothing is saved. New passes true and stops here; Open
        // passes false and goes on.
        if (name.isEmpty())
            return !saveDialogCancelStops;
        // The qualifier picks the free function, as the plain name would find the member. If it
        // throws, the file name stays unchanged and the calling command doesn't go on to replace
        // the project.
        nivlaro::saveProject(project_, localPath(name));
        projectFile_ = name;
        projectFolder_ = QFileInfo(name).absolutePath();
        return true;
    }
    case Prompts::Answer::No:
        return true;
    case Prompts::Answer::Cancel:
        break;
    }
    return false;
}

void MainWindow::resetProject() {
    project_.reset();
    projectFile_.clear(); // Save then starts in the old project's folder, with no name

    // The rows are rebuilt from the project already reset, and only then can the first one be
    // selected.
    model_->resetRows();
    selectFirstRow();
    refreshTable();
}

void MainWindow::newProject() {
    // New offers to save unsaved work, as closing does.
    if (offerToSave(true))
        resetProject();
}

void MainWindow::openProject() {
    if (!offerToSave(false))
        return;
    const QString name = prompts_.openFileName(this, openFolder());
    if (!name.isEmpty())
        loadProject(name);
}

// Asks for a name every time, with the current file as the suggestion; a cancelled dialog changes
// nothing.
void MainWindow::saveProject() {
    const QString name = prompts_.saveFileName(this, saveSuggestion());
    if (name.isEmpty())
        return;
    nivlaro::saveProject(project_, localPath(name));
    projectFile_ = name;
    projectFolder_ = QFileInfo(name).absolutePath();
}

QString MainWindow::saveSuggestion() const {
    return projectFile_.isEmpty() ? openFolder() : projectFile_;
}

QString MainWindow::openFolder() const {
    if (!projectFolder_.isEmpty())
        return projectFolder_;
    const QString last = settings_.readLastFile();
    if (last.isEmpty())
        return {};
    const QFileInfo folder(QFileInfo(last).absolutePath());
    // A folder that no longer exists gives an empty string instead of a dead starting point.
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

// A failed load ends in one of two ways. When the file is no project file, name, folder, status
// text and last file are put back; after any other error, whatever was read becomes the project.
// Both times the error is thrown on to the caller.
void MainWindow::loadProject(const QString& path) {
    const QString previousLast = settings_.readLastFile();
    const QString previousStatus = statusPanel0_->text();
    const QString previousFile = projectFile_;
    const QString previousFolder = projectFolder_;
    // The settings first: when they can't be written nothing has been released yet.
    settings_.writeLastFile(path);
    statusPanel0_->setText(QStringLiteral("Data file: ") + QFileInfo(path).fileName());
    projectFile_ = path;
    projectFolder_ = QFileInfo(path).absolutePath();

    std::exception_ptr readError;
    std::vector<std::string> notes;
    try {
        notes = loadProjectFile(project_, localPath(path));
    } catch (const nivlaro::NotAProjectFileError&) {
        // The open project stays, under its own name, so that a Save can't overwrite the file.
        projectFile_ = previousFile;
        projectFolder_ = previousFolder;
        statusPanel0_->setText(previousStatus);
        // Comes last, so the members and the status text are already restored should this write
        // fail.
        settings_.writeLastFile(previousLast);
        throw;
    } catch (...) {
        // Held back until the table matches what was read.
        readError = std::current_exception();
    }
    if (!project_.zones.empty())
        project_.currentZone = 0;
    // Whatever was read is the project now, and the table shows exactly its zones.
    model_->resetRows();
    selectFirstRow();
    if (!readError) {
        // The notes about the extension file come over the refreshed table, before any
        // calculation error.
        std::exception_ptr refreshError;
        try {
            refreshTable();
        } catch (...) {
            refreshError = std::current_exception();
        }
        for (const std::string& note : notes)
            prompts_.showInformation(this, QString::fromStdString(note));
        if (refreshError)
            std::rethrow_exception(refreshError);
        return;
    }
    // Guarded on its own, so that a calculation error can't take the place of the read error
    // thrown next.
    guard([this] { refreshTable(); });
    std::rethrow_exception(readError);
}

void MainWindow::openProjectFromList(const QString& path) {
    // Posted, so it runs after the caller has returned; the path is captured by copy because the
    // caller's string may be gone by then.
    commands_.post([this, path] {
        if (!offerToSave(false))
            return;
        raise();
        activateWindow();
        loadProject(path);
    });
}

void MainWindow::exportZoneTableCsv() {
    // If a row can't be calculated this throws, and no export begins.
    refreshTable(); // the figures as the table shows them now
    exportSpreadsheet(
        prompts_, this, zoneTableExport(project_),
        suggestedFileName(toQString(project_.constants.zoneName), QStringLiteral("Zone table")),
        SpreadsheetFormat::Csv);
}

void MainWindow::exportZoneTableWorkbook() {
    refreshTable();
    exportSpreadsheet(
        prompts_, this, zoneTableExport(project_),
        suggestedFileName(toQString(project_.constants.zoneName), QStringLiteral("Zone table")),
        SpreadsheetFormat::Workbook);
}

} // namespace nivlaro
