// Any bytes as a logger export: read, analysed and written as night lines, or refused with the
// program's error; nothing else may happen.

#include "analysis/NightMinimum.h"
#include "files/LoggerFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace nivlaro;
    if (size == 0)
        return 0;
    // The first byte picks the options, so they are explored with the text.
    const std::uint8_t choice = bytes[0];
    LoggerReadOptions options;
    options.monthFirst = choice & 1;
    options.stampAtEnd = choice & 2;
    options.withoutPressure = choice & 4;
    if (choice & 8)
        options.timeZone = "Europe/London";
    NightWindow window;
    if (choice & 16)
        window = {22 * 60, 6 * 60};
    const std::string_view text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    try {
        const LoggerData data = readLoggerText(text, "fuzz.csv", options);
        const std::vector<NightResult> nights = findNightMinimums(data, window);
        for (const NightResult& night : nights) {
            (void)nightLineText(night);
            (void)nightProvenance(night, data);
        }
        for (const NightResult& week : weeklyFigures(nights))
            (void)nightLineText(week);
    } catch (const Error&) {
    }
    return 0;
}
