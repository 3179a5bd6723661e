#pragma once
// The extension file beside a project (NAME.nfa.json): what the project holds beyond the
// ".nfa" fields, as JSON. This unit turns a ProjectExtension into the file's bytes and back;
// reading, writing and replacing the files themselves is the caller's.
//
// The file: {"format": "nivlaro-extension", "version": 1, "projectDigest", the project-wide
// keys, "rows": [...]} with one object in "rows" for each row that has data: {"row": position
// from 0, "reference", "date", the row's keys}. "projectDigest" (ProjectDigest.h) names the
// exact project-file bytes the file was saved with. Keys this version does not know are kept, at
// the top level and in each row, and written back after the known ones; objects inside those keys
// (a row's "logger", the "uncertainties", ...) are read whole, so new data goes in new keys at
// those two levels. New keys keep version 1; a higher version is an incompatible file and is not
// read.
//
// Rows: deleting a row deletes its data (ProjectExtension::removeRow); a copied row (Add Zone)
// carries none, so appending a zone needs nothing here: rows may be shorter than the zones.

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/ProjectExtension.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nivlaro {

inline constexpr std::string_view ExtensionFormatName = "nivlaro-extension";
inline constexpr int ExtensionFormatVersion = 1;

// A damaged extension file: not JSON, not this format, or a key of the wrong type. The
// message names the file; the project is then opened without it.
class ExtensionFileError : public Error {
public:
    using Error::Error;
};

// What ties a row's data to the row: its "Night Flow Reference" and "Measure Date" as the
// project holds them.
struct RowIdentity {
    std::string reference;
    std::string date;
};

// NAME.nfa.json beside NAME.nfa (the project's name with ".json" added).
std::string extensionFileName(const std::filesystem::path& project);
// The copy kept of a damaged extension file before it is replaced: NAME.nfa.json.bak.
std::string damagedCopyName(const std::filesystem::path& extensionFile);

// The file's bytes: UTF-8 JSON, two-space indent, LF line ends with one at the end. Keys in a
// fixed order; numbers in the shortest form that reads back as the same double. rowIdentities
// holds each zone's identity in table order; rows without data, and rows past the end of
// rowIdentities (no such zone), are not written. A text that is not UTF-8 is written with
// U+FFFD for its bad bytes. projectDigest is recorded when not empty. Raises
// ExtensionFileError for a number that is not finite.
std::string extensionFileBytes(const ProjectExtension& extension,
                               const std::vector<RowIdentity>& rowIdentities,
                               std::string_view projectDigest = {});

struct ExtensionFileContents {
    ProjectExtension extension;
    std::string projectDigest; // as recorded; empty when the file records none
    // Rows of the file that carry data, and those of them whose data was dropped because no
    // row of the project has their reference and date any more; the user is told how many.
    std::size_t rowsWithData = 0;
    std::size_t droppedRows = 0;
};

// The "projectDigest" the bytes record; empty when they record none or are not JSON.
std::string recordedProjectDigest(std::string_view bytes);

// Reads the bytes of fileName (named in messages only) against the project's current rows.
// A row's data goes to the row with its reference and date; where several rows have both,
// their positions choose (in order when the file has as many such rows, else the nearest).
// Raises ExtensionFileError for a damaged file, and for a value out of its range (hourly
// pressures 0 to 10^4 m, a profile's ratios 0 to 10, the private pipe length up to 10 km for
// each of mostConnections, the project's largest number of connections, a typed Night-Day
// Factor above 0 and at most 25 h/day, uncertainties 0 to 1,000 %); the message then starts
// with a line "FILE: PLACE: why", PLACE as "rows[3].logger.hourlyPressures[5]".
ExtensionFileContents parseExtensionFile(std::string_view bytes,
                                         const std::vector<RowIdentity>& rowIdentities,
                                         const std::filesystem::path& fileName,
                                         std::int64_t mostConnections = 1);

} // namespace nivlaro
