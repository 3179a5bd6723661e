/*
 * Builds the tool's message texts from a file name, a line and an engine message.
 */
#include "cli/CliMessages.h"

namespace nivlaro {

std::string fileMessage(std::string_view fileName, int line, std::string_view message) {
    std::string text = "nivlaro-cli: ";
    text += fileName;
    if (line > 0)
        text.append(":").append(std::to_string(line));
    text += ": ";
    text += message;
    return text;
}

std::string conversionMessage(std::string_view message, std::string_view value) {
    const std::size_t quotedLength = value.size() + 2;
    // The length test comes first so that the indexing stays in range. For the value ab,
    // quotedLength is 4 and message[3] must be the closing quote.
    if (message.size() < quotedLength || message.front() != '\'' ||
        message.substr(1, value.size()) != value || message[quotedLength - 1] != '\'')
        return std::string(message);
    std::string text = "'";
    text.append(shownValue(value)).append("'").append(message.substr(quotedLength));
    return text;
}

} // namespace nivlaro
