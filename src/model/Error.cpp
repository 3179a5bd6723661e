/*
 * Builds the messages of the error types: a fixed sentence for an arithmetic fault, and the
 * rejected text in quotes with a fixed tail for a failed conversion.
 */
#include "model/Error.h"

#include "model/ShownText.h"

#include <string>

namespace nivlaro {

namespace {

const char* mathMessage(MathFault fault) {
    switch (fault) {
    case MathFault::DivisionByZero:
        return "Floating point division by zero";
    case MathFault::Overflow:
        return "Floating point overflow";
    case MathFault::InvalidOperation:
        break;
    }
    // InvalidOperation breaks out of the switch to here, so a value outside the enum also gets a
    // message.
    return "Invalid floating point operation";
}

std::string quoted(std::string_view text, const char* tail) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    // Only the message carries the shown form; the callers below hand ConvertError the raw text
    // separately, so value() keeps it unaltered.
    message += shownValue(text);
    message += '\'';
    message += tail;
    return message;
}

} // namespace

MathError::MathError(MathFault fault) : Error(mathMessage(fault)), fault_(fault) {}

ConvertError invalidInteger(std::string_view text) {
    return ConvertError(quoted(text, " is not a valid integer value"), text);
}
ConvertError invalidDate(std::string_view text) {
    return ConvertError(quoted(text, " is not a valid date"), text);
}
ConvertError invalidFloat(std::string_view text) {
    return ConvertError(quoted(text, " is not a valid floating point value"), text);
}

} // namespace nivlaro
