#include "model/ShownText.h"

#include <algorithm>

namespace nivlaro {

namespace {

// The length of the UTF-8 character at the start of text, or 0 when it is no such character.
std::size_t characterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned lowest = 0; // the lowest code point of that length, to refuse overlong forms
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, lowest = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, lowest = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, lowest = 0x10000;
    else
        return 0;
    if (text.size() < length)
        return 0;
    unsigned codePoint = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// C0, DEL and the C1 controls (U+0080 to U+009F, written C2 80 to C2 9F).
bool isControl(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    return character.size() == 2 && lead == 0xC2 &&
           static_cast<unsigned char>(character[1]) <= 0x9F;
}

void appendEscaped(std::string& out, std::string_view bytes) {
    constexpr char Digits[] = "0123456789ABCDEF";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += Digits[byte >> 4];
        out += Digits[byte & 0x0F];
    }
}

} // namespace

std::string shownValue(std::string_view value) {
    std::string shown;
    std::size_t characters = 0;
    while (!value.empty()) {
        const std::size_t length = characterLength(value);
        const std::string_view character = value.substr(0, length == 0 ? 1 : length);
        std::string piece;
        if (length == 0 || isControl(character))
            appendEscaped(piece, character);
        else if (character == "\\")
            piece = "\\\\";
        else
            piece = character;
        // An escape is never split: what is shown has at most MaxShownCharacters.
        const std::size_t pieceCharacters = piece.size() == character.size() ? 1 : piece.size();
        if (characters + pieceCharacters > MaxShownCharacters)
            return shown + "\u2026";
        shown += piece;
        characters += pieceCharacters;
        value.remove_prefix(character.size());
    }
    return shown;
}

void appendPrintableName(std::string& out, std::string_view name) {
    const bool plain = std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || byte == 0xC2;
    });
    if (plain) { // the common case, at the speed of a copy
        out += name;
        return;
    }
    while (!name.empty()) {
        const std::size_t length = characterLength(name);
        const std::string_view character = name.substr(0, length == 0 ? 1 : length);
        if (length != 0 && isControl(character))
            appendEscaped(out, character);
        else
            out += character;
        name.remove_prefix(character.size());
    }
}

std::string printableName(std::string_view name) {
    std::string out;
    appendPrintableName(out, name);
    return out;
}

} // namespace nivlaro
