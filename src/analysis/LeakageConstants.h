#pragma once
// The zone constants of daily leakage as the zone constants dialog shows them: the private pipe
// length, the typical pressure day or a typed Night-Day Factor, and the stated uncertainties.
// Read and checked as a whole before anything is written.

#include "model/Project.h"
#include "model/ProjectExtension.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace nivlaro {

inline constexpr double DefaultPrivatePipeLength = 0.0; // km

// The choice beside the profile's grid.
enum class ProfileChoice { None, Pressures, RatiosToNightPressure };

struct LeakageConstantsTexts {
    std::string privatePipeLength; // km; empty counts as 0
    ProfileChoice profileChoice = ProfileChoice::None;
    std::array<std::string, HoursPerDay> profile; // clock hours 00-23; unread with None
    std::string typedNightDayFactor;              // hours per day; empty for none
    std::string minimumNightFlowPercent;          // empty counts as the default
    std::string backgroundLossesPercent;
    std::string nightUsePercent;
    DailyExponents dailyExponents = DailyExponents::Components;
};

// The project-wide data those texts stand for.
struct LeakageConstants {
    std::optional<double> privatePipeLength;
    std::optional<PressureProfile> typicalProfile;
    std::optional<double> typedNightDayFactor;
    std::optional<StatedUncertainties> uncertainties;
    std::optional<DailyExponents> dailyExponents;
};

// A value as the grid and the boxes show it: as few decimals as it needs, up to six.
std::string constantText(double value);

LeakageConstantsTexts leakageConstantsFill(const ProjectExtension& extension);

// Reads and checks every text; raises Error naming the first box that is not a number or is
// out of range (the ranges the extension file takes back: ExtensionFile.h, the private pipe
// length's counting mostConnections). A text as leakageConstantsFill showed it keeps the value it
// stands for bit for bit; a value that is not stored and equals its default stays unstored, so a
// project that uses none of this keeps an empty extension.
LeakageConstants readLeakageConstants(const LeakageConstantsTexts& texts,
                                      const ProjectExtension& current,
                                      std::int64_t mostConnections = 1);

// What the page's profile or typed factor gives a row of that night pressure at the exponents
// typed ("Night-Day Factors: 20.568 h/day background, 22.766 h/day bursts; pressures: ..."), or why
// it gives none yet. Never raises.
std::string pageNightDayFactors(const LeakageConstantsTexts& texts,
                                const std::string& backgroundExponent,
                                const std::string& burstExponent, double nightPressure);

void applyLeakageConstants(ProjectExtension& extension, const LeakageConstants& constants);

} // namespace nivlaro
