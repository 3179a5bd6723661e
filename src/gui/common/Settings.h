#pragma once
// The settings file that remembers the last project: ini form, section "Data", key "File".

#include <QString>

namespace nivlaro {

class Settings {
public:
    // primaryPath: the file beside the executable. fallbackPath: where to keep the same file
    // when the primary one can't be written or lies under /usr (an installed program); empty
    // for none.
    explicit Settings(QString primaryPath = {}, QString fallbackPath = {});

    // The same file name in the user's configuration folder (configFolder, or the
    // application's configuration location when empty).
    static QString fallbackFor(const QString& primaryPath, const QString& configFolder = {});

    // The recorded path, cut to 2047 characters; empty when there is none.
    QString readLastFile() const;
    // Records the path; raises FileError "Unable to write to %s" when no file can take it.
    void writeLastFile(const QString& projectPath);

    const QString& path() const { return primary_; }
    const QString& fallbackPath() const { return fallback_; }

private:
    QString primary_;
    QString fallback_;
};

} // namespace nivlaro
