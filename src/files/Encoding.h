#pragma once
// Project files are read as UTF-8 when valid, else as Windows-1252; written as
// Windows-1252 when every character fits, else as UTF-8.

#include <string>
#include <string_view>

namespace nivlaro {

bool IsValidUtf8(std::string_view bytes);
std::string DecodeFileText(std::string_view bytes); // to UTF-8
std::string EncodeFileText(std::string_view utf8);  // to the bytes to write

} // namespace nivlaro
