#pragma once
// A text from a file as a message echoes it: safe to print anywhere.

#include <cstddef>
#include <string>
#include <string_view>

namespace nivlaro {

// A control character (NUL, CR and tab included), or a byte that is no part of a UTF-8
// character, as \xHH, and a backslash as \\; cut where the shown text would pass
// MaxShownCharacters characters and followed by "…", so that a hostile file can't end, split,
// flood or garble a message.
inline constexpr std::size_t MaxShownCharacters = 80;
std::string shownValue(std::string_view value);

// A name (of a file, a zone) as an output line prints it: control characters (tabs and line
// ends included) as \xHH, everything else as it is, whole, so that a crafted name can't split
// a line or send terminal escapes.
std::string printableName(std::string_view name);
void appendPrintableName(std::string& out, std::string_view name);

} // namespace nivlaro
