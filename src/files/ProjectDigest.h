#pragma once
// The digest that ties an extension file to the exact bytes of its project file, so that
// opening pairs the two even after a save stopped between their renames.

#include <filesystem>
#include <string>
#include <string_view>

namespace nivlaro {

// "SHA-256:" and the digest in lower-case hex.
std::string projectDigest(std::string_view bytes);
// The same over a file as it is on disk; raises FileError when it cannot be read.
std::string fileDigest(const std::filesystem::path& fileName);

} // namespace nivlaro
