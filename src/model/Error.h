#pragma once
// The program's error types: each what() is the message the user sees.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace nivlaro {

// Base of every error whose message reaches the user as it stands.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A strict conversion rejected a text ("'%s' is not a valid integer value", ...). Beside the
// message it keeps the rejected text, and the project reader adds the line it stood on.
class ConvertError : public Error {
public:
    using Error::Error;
    ConvertError(const std::string& message, std::string_view value)
        : Error(message), value_(value) {}
    // The 1-based line of the file that held the value; 0 when unknown.
    int line() const noexcept { return line_; }
    void setLine(int line) noexcept { line_ = line; }
    // The rejected text in full (what() stops at a NUL byte inside it).
    const std::string& value() const noexcept { return value_; }

private:
    std::string value_;
    int line_ = 0;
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

// Input/output failures of the project and settings files; the message names the file, and
// file() gives it on its own where the raiser knew it (the command-line tool puts it first).
class FileError : public Error {
public:
    using Error::Error;
    FileError(const std::string& message, std::string file)
        : Error(message), file_(std::move(file)) {}
    const std::string& file() const noexcept { return file_; }

private:
    std::string file_;
};

ConvertError invalidInteger(std::string_view text); // "'%s' is not a valid integer value"
ConvertError invalidDate(std::string_view text);    // "'%s' is not a valid date"
ConvertError invalidFloat(std::string_view text);   // "'%s' is not a valid floating point value"

} // namespace nivlaro
