#pragma once
// How the tool reads a project: from a file or from standard input, with the file's name
// (and a rejected text's line) in every message.

#include "files/MappedFile.h"
#include "files/ProjectStream.h"
#include "model/Project.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nivlaro {

// The name that stands for standard input or output on the command line.
inline constexpr std::string_view StandardStream = "-";
inline constexpr const char* StandardInputName = "(standard input)";
inline constexpr const char* StandardOutputName = "(standard output)";

// The file's name as messages show it: standard input by that name.
std::string shownFileName(const std::string& fileName);
std::string readStandardInput();
// Raises FileError naming standard output when a write fails.
void writeStandardOutput(std::string_view bytes);

// Runs read. The reader's own file errors name the file already; the others are given its
// name, and a rejected text also its line.
void readingFile(const std::string& fileName, const std::function<void()>& read);

// Whether the tool reads the file block by block (ProjectStream.h) rather than whole: any
// project that stands alone, without an extension file whose rows' data is matched to the
// rows once all are read (ProjectStorage.h); standard input has none.
// With `paired`, also one with an extension file, which the table pairs block by block.
bool readsInBlocks(const std::string& fileName, bool paired = false);

// The bytes of a file mapped, or of standard input for "-": mapped too when it is a file,
// else read into a temporary file and mapped from there.
std::unique_ptr<MappedFile> mapProjectInput(const std::string& fileName);

// For a file with an extension file beside it: reads the file once for its rows' references,
// dates and connections, checking it (the stream is checked from then on), pairs the extension
// file with them into extension exactly as opening pairs it, and tells notes what opening
// tells. False, having done nothing, for a file that stands alone (or standard input).
bool pairInBlocks(std::optional<ProjectStream>& stream, const MappedFile& file,
                  const std::string& fileName, std::size_t blockBytes, ProjectExtension& extension,
                  std::ostream& notes);

// The project of a file, or of standard input for "-". What the user is told about the
// extension file goes to notes without failing; standard input has none.
Project loadProject(const std::string& fileName, std::ostream& notes);

} // namespace nivlaro
