/*
 * Tests the text boxes behind the alarm settings: what a box accepts, how stored settings become
 * texts, and how edited texts are written back. The usual path is to fill the texts from an
 * extension, change some, and apply them to it; the result says whether anything changed. Values
 * left alone must stay unstored, and one bad box must stop the whole write.
 */
#include "analysis/AlarmSettingsTexts.h"

#include "analysis/AlarmDetector.h"
#include "model/Error.h"

#include <gtest/gtest.h>

#include <string>

using namespace nivlaro;

namespace {

// Turns the outcome into text, so accepted and refused inputs fit one table: the message when the
// box refuses, empty when it accepts. Only Error is caught, so an exception of another type fails
// the test.
std::string refusal(AlarmSettingsBox box, const std::string& text) {
    try {
        readAlarmSettingsBox(box, text);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

} // namespace

// Each box takes a number in its range and refuses anything else with the box named, as the
// other number boxes do; empty costs are "not set", empty figures are refused.
TEST(AlarmSettingsTexts, EachBoxItsRange) {
    using B = AlarmSettingsBox;
    // The ends of a range matter most: 0 is allowed for the threshold but not for the spread
    // multiple, which would leave no margin for noise. Spaces around a number are dropped, so a
    // box of spaces alone counts as empty.
    const struct {
        B box;
        const char* text;
        const char* message; // empty: accepted
    } cases[] = {
        {B::ThresholdPercent, "0", ""},
        {B::ThresholdPercent, "1e3", ""},
        {B::ThresholdPercent, " 25.5 ", ""},
        {B::ThresholdPercent, "abc",
         "Alarm threshold (%): 'abc' is not a valid floating point value"},
        {B::ThresholdPercent, "", "Type an alarm threshold."},
        {B::ThresholdPercent, "1000.01", "Alarm threshold (%) must be from 0 to 1000."},
        {B::ThresholdPercent, "-1", "Alarm threshold (%) must be from 0 to 1000."},
        {B::SpreadMultiple, "20", ""},
        {B::SpreadMultiple, "0.1", ""},
        {B::SpreadMultiple, "0", "Spread multiple must be above 0 and at most 20."},
        {B::SpreadMultiple, "20.5", "Spread multiple must be above 0 and at most 20."},
        {B::SpreadMultiple, "  ", "Type a spread multiple."},
        {B::MinimumBursts, "0", ""},
        {B::MinimumBursts, "100", ""},
        {B::MinimumBursts, "101", "Minimum burst size (bursts) must be from 0 to 100."},
        {B::MinimumBursts, "2,5",
         "Minimum burst size (bursts): '2,5' is not a valid floating point value"},
        {B::SurveyCost, "", ""},
        {B::SurveyCost, "0", ""},
        {B::SurveyCost, "-5", "Survey cost must be 0 or more."},
        {B::SurveyCost, "1e999", "Survey cost: Floating point overflow"},
        {B::WaterCost, "0.8", ""},
        {B::WaterCost, "x", "Water cost (per m\u00b3): 'x' is not a valid floating point value"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.box, c.text), c.message) << c.text;
}

// The boxes show the defaults, yet applying them unchanged reports no change and stores nothing.
// Otherwise just opening the settings would turn defaults into stored values.
TEST(AlarmSettingsTexts, UntouchedSettingsStayUnstored) {
    ProjectExtension extension;
    const AlarmSettingsTexts shown = alarmSettingsFill(extension);
    EXPECT_EQ(shown.rule, AlarmRule::NoiseAware);
    EXPECT_EQ(shown[AlarmSettingsBox::ThresholdPercent], "20");
    EXPECT_EQ(shown[AlarmSettingsBox::SurveyCost], "");
    EXPECT_FALSE(applyAlarmSettings(extension, shown));
    EXPECT_TRUE(extension.empty());
}

TEST(AlarmSettingsTexts, WritesWhatChanged) {
    ProjectExtension extension;
    AlarmSettingsTexts texts = alarmSettingsFill(extension);
    texts[AlarmSettingsBox::SpreadMultiple] = std::string("3");
    texts[AlarmSettingsBox::SurveyCost] = std::string("5000");
    texts[AlarmSettingsBox::WaterCost] = std::string("0.8");
    texts.currency = "GBP";
    EXPECT_TRUE(applyAlarmSettings(extension, texts));
    EXPECT_EQ(extension.alarmSpreadMultiple, 3.0);
    // The box for the smallest burst was filled with its default and not edited, so it isn't
    // stored although others are.
    EXPECT_FALSE(extension.alarmMinimumBursts);
    EXPECT_EQ(extension.surveyCost, 5000.0);
    EXPECT_EQ(extension.waterCost, 0.8);
    EXPECT_EQ(extension.currency, "GBP");
    // Emptied again, a cost is not set.
    texts[AlarmSettingsBox::SurveyCost] = std::string("");
    EXPECT_TRUE(applyAlarmSettings(extension, texts));
    EXPECT_FALSE(extension.surveyCost);
}

// A threshold stored without a rule reads as the fixed rule; the rule is stated whenever the
// stored settings would read as the other one.
TEST(AlarmSettingsTexts, RuleStaysAsChosen) {
    // Here a threshold of 30 is stored without a rule. Applying the texts unchanged must not add
    // the rule, as the settings already read as fixed. Choosing noise-aware needs it written, or
    // the stored 30 would bring the fixed rule back.
    ProjectExtension chosenFixed;
    chosenFixed.alarmThresholdPercent = 30;
    AlarmSettingsTexts texts = alarmSettingsFill(chosenFixed);
    EXPECT_EQ(texts.rule, AlarmRule::FixedPercentage);
    EXPECT_FALSE(applyAlarmSettings(chosenFixed, texts));
    EXPECT_FALSE(chosenFixed.alarmRule);
    texts.rule = AlarmRule::NoiseAware;
    EXPECT_TRUE(applyAlarmSettings(chosenFixed, texts));
    EXPECT_EQ(alarmSettings(chosenFixed).rule, AlarmRule::NoiseAware);
    EXPECT_EQ(chosenFixed.alarmThresholdPercent, 30.0); // kept for a switch back

    // The reverse case: typing 35 stores a threshold, which alone would switch a new project to
    // the fixed rule. The noise-aware choice has to be stored with it.
    ProjectExtension fresh;
    texts = alarmSettingsFill(fresh);
    texts[AlarmSettingsBox::ThresholdPercent] =
        std::string("35"); // noise-aware kept, threshold typed
    EXPECT_TRUE(applyAlarmSettings(fresh, texts));
    EXPECT_EQ(alarmSettings(fresh).rule, AlarmRule::NoiseAware);
    EXPECT_EQ(alarmSettings(fresh).thresholdPercent, 35.0);
}

// The survey cost is valid and the water cost isn't. The valid one must not be stored either, so
// all boxes have to be read before the first value is written.
TEST(AlarmSettingsTexts, ABadBoxWritesNothing) {
    ProjectExtension extension;
    AlarmSettingsTexts texts = alarmSettingsFill(extension);
    texts[AlarmSettingsBox::SurveyCost] = std::string("5000");
    texts[AlarmSettingsBox::WaterCost] = std::string("cheap");
    EXPECT_THROW(applyAlarmSettings(extension, texts), Error);
    EXPECT_FALSE(extension.surveyCost);
}
