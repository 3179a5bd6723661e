#pragma once
// What the sensitivity window shows beside the curve: the burst count's percentiles over the
// trials, the trials' daily leakage, and the 95 % ranges from the stated uncertainties.

#include "analysis/LabelledText.h"
#include "analysis/Sensitivity.h"
#include "model/Project.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace nivlaro {

struct SensitivitySummary {
    // "P5", "P50", "P95" (1 decimal), "P(bursts >= 1)" (3); values empty before a run or
    // when no trial was valid.
    std::array<LabelledText, 4> percentiles;
    // P5 / P50 / P95 of the trials' daily leakage; none when the run carried none.
    std::optional<LabelledText> dailyLeakage;
};

SensitivitySummary sensitivitySummary(const std::optional<SensitivityResult>& result);

// The caption over the stated ranges, with the percentages used.
std::string statedRangesHeading(const Project& project);
// Excess night flow, equivalent bursts and daily leakage of the current zone as
// "value +- half-width" (the last refresh's results); empty without a current zone.
std::vector<LabelledText> statedRanges(const Project& project);

// The print-out's lines beside the zone, date, mean and deviation lines (at most four).
std::vector<std::string> sensitivityPrintLines(const SensitivitySummary& summary,
                                               const std::vector<LabelledText>& stated);

} // namespace nivlaro
