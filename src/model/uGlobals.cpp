/*
 * Gives the number, date and error functions simple bodies that keep no state between calls: the
 * text readers and the power function return a fixed zero or empty text whatever they are passed.
 */
#include "model/uGlobals.h"

// Placeholder bodies until the text forms are built.
namespace nivlaro {

MathError::MathError(MathFault fault) : Error("Invalid floating point operation"), fault_(fault) {}
// The text handed in becomes the whole message. The error is returned, not thrown, so the throw
// stays with the caller.
ConvertError InvalidInteger(std::string_view t) {
    return ConvertError(std::string(t));
}
ConvertError InvalidDate(std::string_view t) {
    return ConvertError(std::string(t));
}
ConvertError InvalidFloat(std::string_view t) {
    return ConvertError(std::string(t));
}
Extended Checked(Extended x) {
    return x;
}
Extended Divide(Extended x, Extended y) {
    return x / y;
}
double ToDouble(Extended x) {
    return static_cast<double>(x);
}
Extended Power(Extended, Extended) {
    return 0;
}
double TextToReal(std::string_view) {
    return 0;
}
std::string RealToText(int, double) {
    return {};
}
std::string EmptyToZero(std::string_view t) {
    return std::string(t);
}
std::string ValueAfterEquals(std::string_view) {
    return {};
}
std::int32_t StrToInt(std::string_view) {
    return 0;
}
std::string IntToStr(std::int32_t n) {
    return std::to_string(n);
}
double EncodeDate(int, int, int) {
    return 0;
}
CalendarDate DecodeDate(double) {
    // Day 0 of the date values, whatever date is passed.
    return {1899, 12, 30};
}
std::string DateToStr(double) {
    return {};
}
double StrToDate(std::string_view, int) {
    return 0;
}
double StrToDate(std::string_view) {
    return 0;
}
int CurrentYear() {
    return 2026;
}

} // namespace nivlaro
