#include "gui/common/Settings.h"

#include "files/SettingsPath.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <optional>

namespace nivlaro {

namespace {
const QString FileKey = QStringLiteral("Data/File");

// An installed program's folder belongs to the package manager and stays read-only while
// programs run, root's included: a file left there would outlive the program's removal.
bool inSystemFolder(const QString& file) {
    return QFileInfo(file).absoluteFilePath().startsWith(QStringLiteral("/usr/"));
}

// Whether a write would reach this file: it exists and may be written, or its folder may.
bool canWrite(const QString& file) {
    if (inSystemFolder(file))
        return false;
    const QFileInfo info(file);
    if (info.exists())
        return info.isFile() && info.isWritable();
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && folder.isWritable();
}

// The value, or nothing when the file, the section or the key is missing.
std::optional<QString> readFrom(const QString& file) {
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return std::nullopt;
    const QSettings settings(file, QSettings::IniFormat);
    const QVariant value = settings.value(FileKey);
    if (!value.isValid())
        return std::nullopt;
    // An unquoted comma in a hand-edited file makes the ini reader split the value.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool writeTo(const QString& file, const QString& projectPath) {
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    if (info.exists() && !info.isFile())
        return false;
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(FileKey, projectPath);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
} // namespace

Settings::Settings(QString primaryPath, QString fallbackPath)
    : primary_(std::move(primaryPath)), fallback_(std::move(fallbackPath)) {}

QString Settings::fallbackFor(const QString& primaryPath, const QString& configFolder) {
    const QString folder = configFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                               : configFolder;
    if (folder.isEmpty() || primaryPath.isEmpty())
        return {};
    return QDir(folder).filePath(QFileInfo(primaryPath).fileName());
}

QString Settings::readLastFile() const {
    // Read where the last write went: beside the executable when that file can be written,
    // else the user's copy; either one stands in when the other holds nothing.
    const bool primaryFirst = fallback_.isEmpty() || canWrite(primary_);
    std::optional<QString> value = readFrom(primaryFirst ? primary_ : fallback_);
    if (!value)
        value = readFrom(primaryFirst ? fallback_ : primary_);
    if (!value)
        return {};
    return value->left(static_cast<qsizetype>(MaxLastFileLength));
}

void Settings::writeLastFile(const QString& projectPath) {
    if (!inSystemFolder(primary_) && writeTo(primary_, projectPath))
        return;
    if (writeTo(fallback_, projectPath))
        return;
    throw FileError("Unable to write to " + primary_.toStdString());
}

} // namespace nivlaro
