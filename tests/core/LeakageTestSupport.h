#pragma once
// The typical day of the daily-leakage worked example, shared by the leakage tests.

#include "model/ProjectExtension.h"

namespace nivlaro::test {

// Hourly pressures (m) of a zone whose night pressure is 45 m; their average is 40.5458 m.
inline constexpr HourlyValues WorkedExampleDay = {44,   44.6, 45, 45,   45,   45,   41.5, 38,
                                                  36.5, 37.5, 39, 39.5, 39,   39.5, 40,   40,
                                                  39,   37.5, 36, 36.5, 38.5, 40.5, 42.5, 43.5};

inline ProjectExtension profileExtension(const HourlyValues& values,
                                         ProfileKind kind = ProfileKind::Pressures) {
    ProjectExtension extension;
    extension.typicalProfile = PressureProfile{kind, values};
    return extension;
}

inline HourlyValues ratios(const HourlyValues& pressures, double nightPressure) {
    HourlyValues ratios{};
    for (int h = 0; h < HoursPerDay; ++h)
        ratios[h] = pressures[h] / nightPressure;
    return ratios;
}

} // namespace nivlaro::test
