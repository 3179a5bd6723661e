#include "analysis/AlarmDetector.h"

#include <gtest/gtest.h>

namespace nivlaro {
namespace {

TEST(AlarmSettings, AStatedPercentageWithoutARuleKeepsTheFixedRule) {
    const struct {
        std::optional<AlarmRule> rule;
        std::optional<double> percent;
        AlarmRule expected;
    } cases[] = {
        {std::nullopt, std::nullopt, AlarmRule::NoiseAware},
        {std::nullopt, 25.0, AlarmRule::FixedPercentage},
        {AlarmRule::NoiseAware, 25.0, AlarmRule::NoiseAware},
        {AlarmRule::FixedPercentage, std::nullopt, AlarmRule::FixedPercentage},
    };
    for (const auto& c : cases) {
        ProjectExtension extension;
        extension.alarmRule = c.rule;
        extension.alarmThresholdPercent = c.percent;
        EXPECT_EQ(alarmSettings(extension).rule, c.expected);
    }
    const AlarmSettings defaults = alarmSettings(ProjectExtension{});
    EXPECT_EQ(defaults.thresholdPercent, DefaultAlarmThresholdPercent);
    EXPECT_EQ(defaults.spreadMultiple, DefaultAlarmSpreadMultiple);
    EXPECT_EQ(defaults.minimumBursts, DefaultAlarmMinimumBursts);
}

TEST(AlarmSettings, StateWords) {
    EXPECT_EQ(alarmStateWord(AlarmState::None), "");
    EXPECT_EQ(alarmStateWord(AlarmState::Burst), "burst");
    EXPECT_EQ(alarmStateWord(AlarmState::Rise), "rise");
    EXPECT_EQ(alarmStateWord(AlarmState::SuspectData), "suspect data");
    EXPECT_EQ(alarmStateWord(AlarmState::WarmUp), "warm-up");
}

} // namespace
} // namespace nivlaro
