#pragma once
// Text forms of numbers: the lenient and strict readers and the fixed and exponent
// forms every figure is shown, printed and stored in.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace nivlaro {

// Lenient real reader: never rejects a text (see the whole-number fallback).
double textToReal(std::string_view text);

// A real that a project may hold: realToText writes magnitudes from 1.75e308 up as
// "1.8E+0308", which no double reaches, so such a file would no longer open.
constexpr double StorableRealLimit = 1.75e308;
inline bool isStorableReal(double value) {
    return std::fabs(value) < StorableRealLimit; // false for NaN
}
// Returns value when a project may hold it; else raises "Floating point overflow" (or the
// invalid operation for NaN).
double checkStorableReal(double value);
// textToReal of the text, refused as checkStorableReal refuses.
inline double textToStorableReal(std::string_view text) {
    return checkStorableReal(textToReal(text));
}
// Fixed-point text with the given decimals, or the exponent form for very large/small values.
std::string realToText(int decimals, double value);
// The same text written to out, which has room for RealTextCapacity characters; returns its
// length. Spares a string for each figure where many are written.
inline constexpr std::size_t RealTextCapacity = 264;
std::size_t realToText(int decimals, double value, char* out);
// realToText by its general rule alone (digits to 18 places, then rounded), which the
// quicker ways above must always match.
std::string realToTextInFull(int decimals, double value);
std::string emptyToZero(std::string_view text);
// The text from the second character after the first '=' (a line without '=' loses its first
// character).
std::string valueAfterEquals(std::string_view line);
std::int32_t textToInt(std::string_view text);
std::string intToText(std::int32_t n);

} // namespace nivlaro
