/*
 * Turns the stored alarm settings into box texts and the edited texts back into settings. Filling
 * and applying format a value in the same way, so a text equal to what the fill would write marks
 * an untouched box, and its stored value is left alone. Applying reads every box first and then
 * works on a copy that replaces the extension at the end, so a refused box leaves the extension as
 * it was.
 */
#include "analysis/AlarmSettingsTexts.h"

#include "analysis/AlarmDetector.h"
#include "analysis/LeakageConstants.h"
#include "analysis/Sensitivity.h"
#include "model/Error.h"

#include <cmath>

namespace nivlaro {

namespace {

struct BoxRule {
    const char* caption;
    const char* emptyText; // the refusal of an empty box; null where empty means not set
    double lowest;
    bool lowestAllowed;
    std::optional<double> highest;
    const char* rangeText;
};

// Indexed by the value of AlarmSettingsBox, so the entries must stay in the order of that enum.
const std::array<BoxRule, AlarmSettingsBoxCount> BoxRules = {{
    {"Alarm threshold (%)", "Type an alarm threshold.", 0, true, 1000, "must be from 0 to 1000."},
    {"Spread multiple", "Type a spread multiple.", 0, false, 20, "must be above 0 and at most 20."},
    {"Minimum burst size (bursts)", "Type a minimum burst size.", 0, true, 100,
     "must be from 0 to 100."},
    {"Survey cost", nullptr, 0, true, std::nullopt, "must be 0 or more."},
    {"Water cost (per m\u00b3)", nullptr, 0, true, std::nullopt, "must be 0 or more."},
}};

const BoxRule& ruleOf(AlarmSettingsBox box) {
    return BoxRules[static_cast<std::size_t>(box)];
}

// True for an empty text too; a tab or other white space does not count as blank and goes on to
// the number reader.
bool blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

std::string optionalText(const std::optional<double>& value) {
    return value ? constantText(*value) : std::string();
}

// A text unchanged since the fill keeps the value it stands for bit for bit; an unstored
// figure left at its default stays unstored.
void store(std::optional<double>& stored, double fallback, const std::string& text,
           AlarmSettingsBox box) {
    const double current = stored.value_or(fallback);
    if (text == constantText(current))
        return;
    // The dereference relies on the three figures having an emptyText, so that a blank raises
    // instead of giving none. A stored 30 changed to the default 20 is stored as 20, not cleared.
    if (const double value = *readAlarmSettingsBox(box, text); value != current)
        stored = value;
}

} // namespace

const char* alarmSettingsCaption(AlarmSettingsBox box) {
    return ruleOf(box).caption;
}

AlarmSettingsTexts alarmSettingsFill(const ProjectExtension& extension) {
    AlarmSettingsTexts texts;
    // The figures come with their defaults filled in, so their boxes show a number even when
    // nothing is stored; the costs below have no default and show an empty box.
    const AlarmSettings settings = alarmSettings(extension);
    texts.rule = settings.rule;
    texts[AlarmSettingsBox::ThresholdPercent] = constantText(settings.thresholdPercent);
    texts[AlarmSettingsBox::SpreadMultiple] = constantText(settings.spreadMultiple);
    texts[AlarmSettingsBox::MinimumBursts] = constantText(settings.minimumBursts);
    texts[AlarmSettingsBox::SurveyCost] = optionalText(extension.surveyCost);
    texts[AlarmSettingsBox::WaterCost] = optionalText(extension.waterCost);
    texts.currency = extension.currency.value_or(std::string());
    return texts;
}

std::optional<double> readAlarmSettingsBox(AlarmSettingsBox box, const std::string& text) {
    const BoxRule& rule = ruleOf(box);
    if (blank(text)) {
        if (!rule.emptyText)
            return std::nullopt;
        throw Error(rule.emptyText);
    }
    double value = 0;
    try {
        value = readCell(text);
    } catch (const Error& e) {
        throw Error(std::string(rule.caption) + ": " + e.what());
    }
    // With a lowest of 0, a typed 0 passes for the alarm threshold but is refused for the spread
    // multiple.
    const bool aboveLowest = rule.lowestAllowed ? value >= rule.lowest : value > rule.lowest;
    // The finite test matters for the costs: they have no highest, so an infinity would otherwise
    // pass the range.
    if (!std::isfinite(value) || !aboveLowest || (rule.highest && value > *rule.highest))
        throw Error(std::string(rule.caption) + " " + rule.rangeText);
    return value;
}

bool applyAlarmSettings(ProjectExtension& extension, const AlarmSettingsTexts& texts) {
    // Every box is read before anything is written.
    for (int box = 0; box < AlarmSettingsBoxCount; ++box)
        readAlarmSettingsBox(static_cast<AlarmSettingsBox>(box), texts.boxes[box]);
    // The untouched extension is still needed further down, to tell whether anything changed.
    ProjectExtension updated = extension;
    store(updated.alarmThresholdPercent, DefaultAlarmThresholdPercent,
          texts[AlarmSettingsBox::ThresholdPercent], AlarmSettingsBox::ThresholdPercent);
    store(updated.alarmSpreadMultiple, DefaultAlarmSpreadMultiple,
          texts[AlarmSettingsBox::SpreadMultiple], AlarmSettingsBox::SpreadMultiple);
    store(updated.alarmMinimumBursts, DefaultAlarmMinimumBursts,
          texts[AlarmSettingsBox::MinimumBursts], AlarmSettingsBox::MinimumBursts);
    for (const auto& [box, cost] : {std::pair{AlarmSettingsBox::SurveyCost, &updated.surveyCost},
                                    std::pair{AlarmSettingsBox::WaterCost, &updated.waterCost}}) {
        const std::string& text = texts[box];
        // An edited cost is read again, and a blanked one comes back as none, which clears the
        // stored cost.
        if (text != optionalText(*cost))
            *cost = readAlarmSettingsBox(box, text);
    }
    updated.currency = texts.currency.empty() ? std::nullopt : std::optional(texts.currency);
    // A stored threshold without a rule reads as the fixed rule: state the rule whenever the
    // settings would otherwise read as another.
    if (alarmSettings(updated).rule != texts.rule)
        updated.alarmRule = texts.rule;
    // Values are compared, not texts, so retyping a figure in another form that reads as the same
    // number reports no change.
    const bool changed =
        updated.alarmThresholdPercent != extension.alarmThresholdPercent ||
        updated.alarmSpreadMultiple != extension.alarmSpreadMultiple ||
        updated.alarmMinimumBursts != extension.alarmMinimumBursts ||
        updated.surveyCost != extension.surveyCost || updated.waterCost != extension.waterCost ||
        updated.currency != extension.currency || updated.alarmRule != extension.alarmRule;
    extension = std::move(updated);
    return changed;
}

} // namespace nivlaro
