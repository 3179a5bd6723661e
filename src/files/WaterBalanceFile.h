#pragma once
// The water balance file (".nwb"): a UTF-8 JSON object with a format name and version, read
// strictly (every refusal names the key and why) and saved through the atomic file with the
// keys this version does not know kept as they were.

#include "model/Error.h"
#include "model/WaterBalanceInputs.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace nivlaro {

inline constexpr const char* WaterBalanceFormatName = "nivlaro-water-balance";
inline constexpr int WaterBalanceFormatVersion = 1;
inline constexpr const char* WaterBalanceSuffix = ".nwb";

// An input the balance refuses: what() is "KEY: why", or "FILE: KEY: why" once the file is
// known.
class BalanceInputError : public Error {
public:
    BalanceInputError(std::string key, std::string reason);
    const std::string& key() const noexcept { return key_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string key_;
    std::string reason_;
};

// The day number (DateText's) of a whole "YYYY-MM-DD" naming a real day; none otherwise.
std::optional<double> isoDateDay(std::string_view text);

// Raises BalanceInputError ("KEY: why") for the first input outside its limits, in the
// file's key order; the window checks its form with it before working anything out.
void checkWaterBalanceInputs(const WaterBalanceInputs& inputs);

// The balance in bytes; refusals are raised as Error "SHOWNNAME: KEY: why" (or
// "SHOWNNAME: why" when the text is no balance at all).
WaterBalanceInputs parseWaterBalance(std::string_view bytes, const std::string& shownName);
// Reads a file as parseWaterBalance does, named in messages as given; raises FileError when
// it cannot be read.
WaterBalanceInputs readWaterBalanceFile(const std::filesystem::path& fileName);

// The file's text: the kept JSON with every known key set from inputs, two-space indented,
// ending in a line end.
std::string waterBalanceBytes(const WaterBalanceInputs& inputs);
// Checks the inputs, then saves atomically: the old file stays as it was unless the new one
// is complete.
void saveWaterBalanceFile(const WaterBalanceInputs& inputs, const std::filesystem::path& fileName);

} // namespace nivlaro
