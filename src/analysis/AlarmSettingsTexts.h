#pragma once
// The alarm settings as their dialog shows them: the rule, its three figures and the survey
// costs, each box read strictly and checked against its range on its own, so the dialog can
// refuse a box the moment it is left and keep OK off until every box holds a valid value.

#include "model/ProjectExtension.h"

#include <array>
#include <optional>
#include <string>

namespace nivlaro {

enum class AlarmSettingsBox {
    ThresholdPercent,
    SpreadMultiple,
    MinimumBursts,
    SurveyCost,
    WaterCost,
};
inline constexpr int AlarmSettingsBoxCount = 5;

// The caption of a box without its mnemonic: "Alarm threshold (%)".
const char* alarmSettingsCaption(AlarmSettingsBox box);

struct AlarmSettingsTexts {
    AlarmRule rule = AlarmRule::NoiseAware;
    std::array<std::string, AlarmSettingsBoxCount> boxes; // by AlarmSettingsBox
    std::string currency;

    std::string& operator[](AlarmSettingsBox box) { return boxes[static_cast<int>(box)]; }
    const std::string& operator[](AlarmSettingsBox box) const {
        return boxes[static_cast<int>(box)];
    }
};

AlarmSettingsTexts alarmSettingsFill(const ProjectExtension& extension);

// The value of one box's text, or none for an empty cost (not set). Raises Error naming the
// box: "Alarm threshold (%): 'abc' is not a valid floating point value", "Alarm threshold (%)
// must be from 0 to 1000.", "Type an alarm threshold." for an empty figure.
std::optional<double> readAlarmSettingsBox(AlarmSettingsBox box, const std::string& text);

// Reads every box (the first bad one raises) and writes the settings into extension; a figure
// left at its default and not stored before stays unstored. Returns whether anything changed.
bool applyAlarmSettings(ProjectExtension& extension, const AlarmSettingsTexts& texts);

} // namespace nivlaro
