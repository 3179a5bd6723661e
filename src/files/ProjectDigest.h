#pragma once
// The digest that ties an extension file to the exact bytes of its project file, so that
// opening pairs the two even after a save stopped between their renames.

#include <filesystem>
#include <string>
#include <string_view>

namespace nivlaro {

class MappedFile;

// "SHA-256:" and the digest in lower-case hex.
std::string projectDigest(std::string_view bytes);
// The same over a file as it is on disk; raises FileError when it cannot be read.
std::string fileDigest(const std::filesystem::path& fileName);
// The same over a mapped file's bytes, its pages given back as they are read.
std::string mappedDigest(const MappedFile& file);

} // namespace nivlaro
