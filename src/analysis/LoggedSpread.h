#pragma once
// How widely the logged nights around a row spread: the 10th and 90th percentile of the
// minimum night flows of the 7 logged nights ending on the row's date, which the sensitivity
// analysis offers in place of its fixed spread.

#include "model/Project.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nivlaro {

struct LoggedSpread {
    double p10 = 0.0; // m3/hr
    double p90 = 0.0;
    double low = 0.0;  // the smaller of P10 and the row's value
    double high = 0.0; // the larger of P90 and the row's value
};

inline constexpr int SpreadNights = 7;

// For a row imported from logger data (not a weekly figure): the spread of the rows imported
// from logger data whose dates are the row's date D and the six dates before it, one each;
// none when any of those 7 dates has no such row.
std::optional<LoggedSpread> loggedSpread(const Project& project, std::size_t row);

// What the sensitivity window shows of the "Measured Min NF" range it uses.
std::string spreadUsedText(const std::optional<LoggedSpread>& spread);

// The percentile (0..1) of values, linear between the ordered values at fraction x (n - 1).
double linearPercentile(std::vector<double> values, double fraction);

} // namespace nivlaro
