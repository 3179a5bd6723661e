#pragma once
// Helpers shared by the engine's tests and benchmarks.

#include "model/Project.h"
#include "model/uGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace nivlaro::test {

// The message of the program error that f raises; empty when it raises none.
template <typename F> std::string ErrorOf(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

// The same for comparing with an expected message: "(no error)" when f raises none.
template <typename F> std::string MessageOf(F&& f) {
    std::string message = ErrorOf(std::forward<F>(f));
    return message.empty() ? "(no error)" : message;
}

// The worked example of the night-flow calculation: 12.5 km of mains, 800 connections,
// 850 properties, 3,000 residents at 45 m and 25 m3/hr measured; unmetered users 2 x 150 and
// 1 x 500 l/hr, metered 1.2 and 0.8 m3/hr. With the new-project constants its ESPB is 11.3303.
inline ZoneRec WorkedExampleZone() {
    ZoneRec zone;
    zone.MainsLength = 12.5;
    zone.NumConnections = 800;
    zone.NumProperties = 850;
    zone.Population = 3000;
    zone.AZNP = 45;
    zone.MeasuredMinNF = 25;
    zone.UnMetered = {{"School", 2, 150}, {"Hospital", 1, 500}};
    zone.Metered = {{"Dairy", 1.2}, {"Laundry", 0.8}};
    return zone;
}

// A project of the new-project constants whose only zone is this one, calculated and current.
inline Project SingleZoneProject(ZoneRec zone) {
    Project project;
    project.Zones[0] = std::move(zone);
    CalculateAll(project);
    project.CurrentZone = 0;
    return project;
}

// The eight coefficients a new project starts with (the zone name is checked by each caller).
inline void ExpectNewProjectCoefficients(const ZoneConstants& c) {
    EXPECT_EQ(c.MainsLosses, 40.0);
    EXPECT_EQ(c.ConnectionLosses, 3.0);
    EXPECT_EQ(c.PropertyLosses, 1.0);
    EXPECT_EQ(c.ActivePopulation, 6.0);
    EXPECT_EQ(c.UnitNightUse, 10.0);
    EXPECT_EQ(c.BackgroundPCF, 1.5);
    EXPECT_EQ(c.BurstPCF, 0.5);
    EXPECT_EQ(c.UnitESPB, 1.6);
}

} // namespace nivlaro::test
