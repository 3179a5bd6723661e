#pragma once
// The command-line tool's forms of the messages about a file it reads or writes. Kept apart
// from the engine so that the forms can be tested on their own.

#include "model/ShownText.h" // shownValue

#include <cstddef>
#include <string>
#include <string_view>

namespace nivlaro {

// "nivlaro-cli: FILE: MESSAGE", or "nivlaro-cli: FILE:LINE: MESSAGE" for a line from 1 up.
std::string fileMessage(std::string_view fileName, int line, std::string_view message);

// A conversion message ("'VALUE' is not a valid integer value") with VALUE in its shown form.
// A message that does not start with the quoted value is returned as it is.
std::string conversionMessage(std::string_view message, std::string_view value);

} // namespace nivlaro
