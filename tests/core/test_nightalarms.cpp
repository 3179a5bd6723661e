// What the alarm would make of the nights in the import window, judged after the project's rows.

#include "analysis/NightTable.h"
#include "model/DateText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nivlaro {
namespace {

// Twenty nights at 25 m3/hr, give or take 0.3, up to 29/12/2022.
Project history() {
    Project project;
    for (int i = 0; i < 20; ++i) {
        ZoneRecord& row = project.zones.emplace_back();
        row.measureDate = std::to_string(10 + i) + "/12/2022";
        row.measuredMinimumNightFlow = 25 + 0.3 * (i % 3 - 1);
        row.averageZoneNightPressure = 45;
    }
    return project;
}

NightResult night(int year, int month, int day, std::optional<double> flow, unsigned faults = 0) {
    NightResult result;
    result.date = encodeDate(year, month, day);
    result.minimumNightFlow = flow;
    result.nightPressure = 45;
    result.complete = true;
    result.dataFaults = faults;
    return result;
}

TEST(NightAlarms, EachNightIsJudgedInDateOrderAfterTheRowsAndOnlyWhenItWouldBeImported) {
    const std::vector<NightResult> nights = {
        night(2023, 1, 5, 35.0),        // a burst, listed before an earlier night
        night(2023, 1, 3, 25.1),        // a night like the others
        night(2022, 12, 20, 35.0),      // a row has the date: not imported
        night(2023, 1, 6, 35.0, 1),     // failed a data check
        night(2023, 1, 7, std::nullopt) // no minimum: not imported
    };
    const std::vector<AlarmState> expected = {AlarmState::Burst, AlarmState::None, AlarmState::None,
                                              AlarmState::SuspectData, AlarmState::None};
    const std::vector<RowAlarm> alarms = nightAlarms(history(), 0, nights, 2023);
    ASSERT_EQ(alarms.size(), nights.size());
    for (std::size_t i = 0; i < nights.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(alarms[i].zoneIndex, i);
        EXPECT_EQ(alarms[i].state, expected[i]);
        EXPECT_EQ(nightAlarmText(alarms[i]).empty(), expected[i] == AlarmState::None);
    }
    const std::string text = nightAlarmText(alarms[0]);
    EXPECT_EQ(text.rfind("Alarm: burst, ", 0), 0U) << text;
    EXPECT_NE(text.find(" m3/hr above the expected 25."), std::string::npos) << text;
    EXPECT_NE(text.find(", threshold "), std::string::npos) << text;

    EXPECT_EQ(nightAlarmText(alarms[3]), "Alarm: suspect data, not judged: the night's readings "
                                         "failed a check");

    // Without the rows before them the nights are still in the warm-up: none is a burst.
    for (const RowAlarm& alarm : nightAlarms(Project(), 0, nights, 2023))
        EXPECT_NE(alarm.state, AlarmState::Burst);
}

// The table's Alarm column: each state's word, the warm-up said once, on its earliest night.
TEST(NightAlarms, TheMarksNameEachStateAndTheWarmUpOnce) {
    const auto verdict = [](AlarmState state, int day) {
        RowAlarm alarm;
        alarm.state = state;
        alarm.date = encodeDate(2023, 1, day);
        if (state == AlarmState::Rise) {
            alarm.expected = 25;
            alarm.rise = 1.5;
            alarm.threshold = 27.25;
        }
        return alarm;
    };
    const std::vector<RowAlarm> alarms = {
        verdict(AlarmState::WarmUp, 4), verdict(AlarmState::WarmUp, 2),
        verdict(AlarmState::None, 5),   verdict(AlarmState::Rise, 6),
        verdict(AlarmState::WarmUp, 3), verdict(AlarmState::SuspectData, 7)};
    const std::vector<NightAlarmMark> marks = nightAlarmMarks(alarms);
    ASSERT_EQ(marks.size(), alarms.size());
    const std::vector<std::string> words = {"", "warm-up", "", "rise", "", "suspect data"};
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks[i].word, words[i]);
        EXPECT_EQ(marks[i].text.empty(), words[i].empty());
    }
    EXPECT_EQ(marks[3].text,
              "Alarm: rise, 1.500 m3/hr above the expected 25.000 m3/hr, threshold 27.250 m3/hr");
    EXPECT_EQ(marks[1].text.rfind("Alarm: warm-up, ", 0), 0U) << marks[1].text;
}

} // namespace
} // namespace nivlaro
