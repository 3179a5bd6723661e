#pragma once
// The ".nfa" project file: line-positional key lines under four section headers.

#include "files/AtomicFile.h"
#include "model/Error.h"
#include "model/Project.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nivlaro {

// The message for a file that holds none of the project file's section headers: random bytes,
// an empty file, a logger export opened by mistake. No file the program writes lacks them.
inline constexpr const char* NotAProjectFileText = "Not a project file (.nfa)";
class NotAProjectFileError : public Error {
public:
    NotAProjectFileError() : Error(NotAProjectFileText) {}
};

// Whether one of the text's lines (its CRs dropped, as the reader drops them) is a section
// header. The readers raise NotAProjectFileError for a text without one that fails or gives
// no zone, leaving the project as it was; a text with one is read leniently by position.
bool holdsSectionHeader(std::string_view text);

// The file's text as lines (UTF-8, without line ends), exactly as writeProjectFile writes them.
// A CR, LF or Ctrl-Z inside a text would break the file's lines and is written as a blank.
std::vector<std::string> projectFileLines(const Project& project);
// The line (from 1) that holds the zone's "MeasurementDate" in the file the project was read
// from or saves to: the reader takes every line by its position.
int measureDateLine(const Project& project, std::size_t zone);
// For a command that needs the rows' dates as dates: raises the ConvertError of the first row
// whose date is not a valid date (an empty one is none), with that line.
void requireDates(const Project& project);

// The bytes writeProjectFile writes: the lines with CR LF after each, encoded (Encoding.h).
// Raises "Floating point overflow" for a real the file could not give back (isStorableReal).
std::string projectFileBytes(const Project& project);

// The encoding a save chooses for the file's texts (Encoding.h), gathered text by text: the
// whole is valid UTF-8 exactly when every text is, the rest of the file being ASCII.
class SavedTextEncoding {
public:
    void look(std::string_view text);
    void look(const ZoneRecord& zone); // its reference, date and entries' descriptions
    void join(const SavedTextEncoding& other);
    // Windows-1252 only when every text fits it and reading it back cannot take it for UTF-8.
    bool windows1252() const { return possible_ && narrowReadsBack_; }

private:
    bool possible_ = true;
    bool narrowReadsBack_ = false; // some text's narrow bytes would not pass for UTF-8
};

// The file's text of the constants, and of zones, appended to out as projectFileBytes writes
// them; texts in Windows-1252 when set.
void appendConstantsFileText(std::string& out, const ZoneConstants& constants, bool windows1252);
void appendZonesFileText(std::string& out, std::span<const ZoneRecord> zones, bool windows1252);

// Writes the whole project, replacing the file atomically (AtomicFile.h): a failed save leaves
// the old file as it was and no temporary file behind. Sets dataSaved on success. A real the
// file could not give back raises "Floating point overflow" before anything is written; a
// link is saved through to its target; a folder or any other file that is not a regular one
// is refused. File failures raise FileError naming the file and the system's reason.
void writeProjectFile(Project& project, const std::filesystem::path& fileName);
// The same bytes written to file, for a caller that commits it itself.
void writeProjectTo(const Project& project, AtomicFile& file);

// Reads the file into the project, whose zone list the caller has emptied. A real that a save
// could not give back stops the read with "Floating point overflow"; a ConvertError carries
// the line it stood on. On a failure the constants and zones read so far stay in the project
// and the error propagates (dataSaved keeps its value); on success currentZone is the first
// zone (or none) and dataSaved is true. A file that cannot be opened or read raises FileError
// and changes nothing.
void readProjectFile(Project& project, const std::filesystem::path& fileName);
// The same reader over the file's bytes (already decoded or not; see Encoding.h).
void readProjectBytes(Project& project, std::string_view bytes);

} // namespace nivlaro
