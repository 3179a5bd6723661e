#pragma once
// Shared text forms of numbers and dates, the run-time power function and the
// program's error types. Every figure shown, printed or stored passes through here.

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nivlaro {

// Base of every error whose message reaches the user as it stands.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A strict conversion rejected a text ("'%s' is not a valid integer value", ...).
class ConvertError : public Error {
public:
    using Error::Error;
};

enum class MathFault { InvalidOperation, DivisionByZero, Overflow };

// "Invalid floating point operation", "Floating point division by zero", "Floating point overflow".
class MathError : public Error {
public:
    explicit MathError(MathFault fault);
    MathFault fault() const noexcept { return fault_; }

private:
    MathFault fault_;
};

// Input/output failures of the project and settings files; the message names the file.
class FileError : public Error {
public:
    using Error::Error;
};

ConvertError InvalidInteger(std::string_view text); // "'%s' is not a valid integer value"
ConvertError InvalidDate(std::string_view text);    // "'%s' is not a valid date"
ConvertError InvalidFloat(std::string_view text);   // "'%s' is not a valid floating point value"

// Formulas are carried in 80-bit extended precision (long double on x86-64 g++).
using Extended = long double;

// Raises the arithmetic error that a non-finite x stands for: NaN is an invalid operation,
// an infinity an overflow.
[[noreturn]] void RaiseNonFinite(Extended x);

// Returns x unchanged when it is finite, else raises its arithmetic error.
inline Extended Checked(Extended x) {
    if (!std::isfinite(x)) [[unlikely]]
        RaiseNonFinite(x);
    return x;
}
[[noreturn]] void RaiseDivisionByZero(Extended x); // invalid for 0/0 and NaN/0
// x / y, raising "Floating point division by zero" for y == 0 (and invalid for 0/0).
inline Extended Divide(Extended x, Extended y) {
    if (y == 0) [[unlikely]]
        RaiseDivisionByZero(x);
    return Checked(x / y);
}
// Rounds to a double; raises overflow when a finite value does not fit.
inline double ToDouble(Extended x) {
    const double d = static_cast<double>(x);
    if (!std::isfinite(d)) [[unlikely]]
        RaiseNonFinite(x);
    return d;
}
// The run-time power function with its edge rules (whole exponents by repeated squaring).
Extended Power(Extended x, Extended y);

// Powers of one base, each equal to Power(x, y); the base's logarithm is taken only once.
class PowersOf {
public:
    explicit PowersOf(Extended x) : x_(x) {}
    Extended operator()(Extended y);

private:
    Extended x_;
    Extended log2_ = 0;
    bool haveLog2_ = false;
};

// Lenient real reader: never rejects a text (see the whole-number fallback).
double TextToReal(std::string_view text);
// Fixed-point text with the given decimals, or the exponent form for very large/small values.
std::string RealToText(int decimals, double value);
std::string EmptyToZero(std::string_view text);
// The text from the second character after the first '=' (a line without '=' loses its first
// character).
std::string ValueAfterEquals(std::string_view line);
std::int32_t StrToInt(std::string_view text);
std::string IntToStr(std::int32_t n);

// Date values are day numbers from 30 December 1899 (day 0); any fraction is ignored.
double EncodeDate(int year, int month, int day);
struct CalendarDate {
    int Year;
    int Month;
    int Day;
};
CalendarDate DecodeDate(double date);
std::string DateToStr(double date); // DD/MM/YYYY
// Two-digit and missing years depend on the current year, which callers may fix.
double StrToDate(std::string_view text, int currentYear);
double StrToDate(std::string_view text); // current year from the system clock
int CurrentYear();

} // namespace nivlaro
