/*
 * Checks that a newly constructed project holds exactly one zone.
 */
#include "model/Project.h"

#include <gtest/gtest.h>

TEST(ProjectSmoke, NewProjectHasOneZone) {
    nivlaro::Project project;
    EXPECT_EQ(project.Zones.size(), 1u);
}
