#pragma once
// The ".nfa" project file: line-positional key lines under four section headers.

#include "files/AtomicFile.h"
#include "model/Project.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nivlaro {

// The file's text as lines (UTF-8, without line ends), exactly as writeProjectFile writes them.
// A CR, LF or Ctrl-Z inside a text would break the file's lines and is written as a blank.
std::vector<std::string> projectFileLines(const Project& project);
// The bytes writeProjectFile writes: the lines with CR LF after each, encoded (Encoding.h).
// Raises "Floating point overflow" for a real the file could not give back (isStorableReal).
std::string projectFileBytes(const Project& project);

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

// The same reader without holding the project: the constants go to `constants` before the
// first zone, and each zone, once read whole, to zone(record). When the text proves to be
// Windows-1252 (maybe after zones were handed out), restart() is called and the file read
// again from its start. Raises what readProjectFile raises; the zone it fails in is not
// handed out.
void streamProjectFile(const std::filesystem::path& fileName, ZoneConstants& constants,
                       const std::function<void(ZoneRecord&)>& zone,
                       const std::function<void()>& restart);

} // namespace nivlaro
