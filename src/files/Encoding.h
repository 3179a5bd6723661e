#pragma once
// Project files are read as UTF-8 when valid, else as Windows-1252; written as
// Windows-1252 when every character fits, else as UTF-8. Never with a byte-order mark.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nivlaro {

bool isAscii(std::string_view bytes);
// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// Checks UTF-8 that arrives in pieces, split anywhere: Feed each piece, then ask Valid().
class Utf8Checker {
public:
    void feed(std::string_view piece);
    // Whether all fed so far is valid UTF-8 and ends with a whole character.
    bool valid() const { return valid_ && carried_ == 0; }
    // Whether something fed already is not UTF-8, whatever may follow.
    bool broken() const { return !valid_; }

private:
    bool valid_ = true;
    unsigned char carry_[4] = {};
    std::size_t carried_ = 0; // the start of a character cut off by the end of a piece
};

// Every byte has a character; the five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for U+0081 etc., so any file can be read.
std::string decodeWindows1252(std::string_view bytes); // to UTF-8
// None when a character has no Windows-1252 byte (or the text is not valid UTF-8).
std::optional<std::string> encodeWindows1252(std::string_view utf8);

std::string decodeFileText(std::string_view bytes); // to UTF-8
// The bytes to write. Windows-1252 is kept only when reading it back gives the same text:
// bytes that happen to form valid UTF-8 (such as "Ã©") would read back as something else,
// so such a text is written as UTF-8. Text that is not valid UTF-8 is written unchanged.
std::string encodeFileText(std::string_view utf8);

} // namespace nivlaro
