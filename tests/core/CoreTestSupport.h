#pragma once
// Helpers shared by the engine's tests and benchmarks.

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/Project.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace nivlaro::test {

// The message of the program error that f raises; empty when it raises none.
template <typename F> std::string errorOf(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

// The same for comparing with an expected message: "(no error)" when f raises none.
template <typename F> std::string messageOf(F&& f) {
    std::string message = errorOf(std::forward<F>(f));
    return message.empty() ? "(no error)" : message;
}

// The worked example of the night-flow calculation: 12.5 km of mains, 800 connections,
// 850 properties, 3,000 residents at 45 m and 25 m3/hr measured; unmetered users 2 x 150 and
// 1 x 500 l/hr, metered 1.2 and 0.8 m3/hr. With the new-project constants its ESPB is 11.3303.
inline ZoneRecord workedExampleZone() {
    ZoneRecord zone;
    zone.mainsLength = 12.5;
    zone.connections = 800;
    zone.properties = 850;
    zone.population = 3000;
    zone.averageZoneNightPressure = 45;
    zone.measuredMinimumNightFlow = 25;
    zone.unmeteredUsers = {{"School", 2, 150}, {"Hospital", 1, 500}};
    zone.meteredUsers = {{"Dairy", 1.2}, {"Laundry", 0.8}};
    return zone;
}

// A project of the new-project constants whose only zone is this one, calculated and current.
inline Project singleZoneProject(ZoneRecord zone) {
    Project project;
    project.zones[0] = std::move(zone);
    calculateAll(project);
    project.currentZone = 0;
    return project;
}

// The eight coefficients a new project starts with (the zone name is checked by each caller).
inline void expectNewProjectCoefficients(const ZoneConstants& c) {
    EXPECT_EQ(c.mainsLosses, 40.0);
    EXPECT_EQ(c.connectionLosses, 3.0);
    EXPECT_EQ(c.propertyLosses, 1.0);
    EXPECT_EQ(c.activePopulation, 6.0);
    EXPECT_EQ(c.unitNightUse, 10.0);
    EXPECT_EQ(c.backgroundPressureFactor, 1.5);
    EXPECT_EQ(c.burstPressureFactor, 0.5);
    EXPECT_EQ(c.burstsPerUnit, 1.6);
}

} // namespace nivlaro::test
