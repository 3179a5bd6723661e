#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nivlaro {

// The settings file beside the executable: cut at the first "_v" (case-sensitive), or the
// file name's extension replaced, then ".ini".
std::string settingsFilePath(std::string_view executablePath);

// A last-file value longer than this is cut.
inline constexpr std::size_t MaxLastFileLength = 2047;

} // namespace nivlaro
