/*
 * Converts the project-wide leakage constants between stored values and the texts a user edits.
 * leakageConstantsFill writes the texts, readLeakageConstants turns them into a separate result,
 * and applyLeakageConstants copies that result into the extension, so a failed check leaves the
 * stored data as it was. Reading needs the extension the texts were filled from, because an
 * unedited text is recognised by comparing it with the stored value's text. pageNightDayFactors
 * runs the same reader on its own to describe what the current texts would give.
 */
#include "analysis/LeakageConstants.h"

#include "analysis/DailyLeakage.h"
#include "analysis/Sensitivity.h"
#include "model/Error.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>

namespace nivlaro {

namespace {

// A value that needs more decimals is shown rounded, which is why readOrKeep compares texts before
// it reads a number.
constexpr int MostDecimals = 6;

// Hour 7 gives "07". The tens are a single character, so the hour must lie in 0 to 99.
std::string hourText(int hour) {
    const char digits[] = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10),
                           '\0'};
    return digits;
}

// The strict reader's message, prefixed with the box it came from.
double readNumber(const std::string& text, const std::string& box) {
    try {
        const double value = readCell(text);
        // An infinity or NaN has to stop here: NaN compares false with everything, so it would
        // pass both range checks below.
        if (!std::isfinite(value))
            throw MathError(MathFault::Overflow);
        return value;
    } catch (const Error& e) {
        throw Error(box + ": " + e.what());
    }
}

// A text unchanged since the fill keeps its value; an empty text gives fallback.
double readOrKeep(const std::string& text, double shown, const std::string& box,
                  std::optional<double> fallback = std::nullopt) {
    // A stored 1/3 is shown as "0.333333"; left untouched, it comes back as 1/3 and not as the
    // rounded figure.
    if (text == constantText(shown))
        return shown;
    // Blank means empty or spaces only. Without a fallback a blank text goes on to readNumber like
    // any other.
    if (fallback && text.find_first_not_of(' ') == std::string::npos)
        return *fallback;
    return readNumber(text, box);
}

void requireAtLeastZero(double value, const std::string& box) {
    if (value < 0)
        throw Error(box + " must be 0 or more.");
}

// The upper bounds the extension file reads back (ExtensionFile.h).
void requireAtMost(double value, double most, const std::string& box) {
    if (value > most)
        throw Error(box + " must be " + constantText(most) + " or less.");
}

// Keeps "not set" apart from "set to the default": with nothing stored the default gives none, but
// once a value is stored, typing the default stores that default.
std::optional<double> storedUnlessDefault(std::optional<double> stored, double value,
                                          double fallback) {
    if (!stored && value == fallback)
        return std::nullopt;
    return value;
}

} // namespace

std::string constantText(double value) {
    std::string text = realToText(MostDecimals, value);
    // Zeros may be stripped only behind a decimal point: "100" would shrink to "1", and the last
    // zero of "1.5E+10" belongs to the exponent.
    if (text.find_first_of("Ee") != std::string::npos || text.find('.') == std::string::npos)
        return text;
    // "2.500000" becomes "2.5", and "3.000000" becomes "3.", which loses its point next. The point
    // also ends the loop.
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    // A tiny negative such as -0.0000001 is rounded to "-0.000000" and stripped to "-0", so the
    // sign is dropped here.
    return text == "-0" ? "0" : text;
}

LeakageConstantsTexts leakageConstantsFill(const ProjectExtension& e) {
    LeakageConstantsTexts t;
    t.privatePipeLength = constantText(e.privatePipeLength.value_or(DefaultPrivatePipeLength));
    // Without a stored profile the choice stays None and the hour texts stay empty.
    if (e.typicalProfile) {
        t.profileChoice = e.typicalProfile->kind == ProfileKind::Pressures
                              ? ProfileChoice::Pressures
                              : ProfileChoice::RatiosToNightPressure;
        for (int h = 0; h < HoursPerDay; ++h)
            t.profile[h] = constantText(e.typicalProfile->values[h]);
    }
    if (e.typedNightDayFactor)
        t.typedNightDayFactor = constantText(*e.typedNightDayFactor);
    const StatedUncertainties u = e.uncertainties.value_or(StatedUncertainties{});
    t.minimumNightFlowPercent = constantText(u.minimumNightFlowPercent);
    t.backgroundLossesPercent = constantText(u.backgroundLossesPercent);
    t.nightUsePercent = constantText(u.nightUsePercent);
    t.dailyExponents = e.dailyExponents.value_or(DailyExponents::Components);
    return t;
}

LeakageConstants readLeakageConstants(const LeakageConstantsTexts& t,
                                      const ProjectExtension& current,
                                      std::int64_t mostConnections) {
    LeakageConstants result;

    const std::string pipeBox = "Private pipe length (km)";
    const double pipe = readOrKeep(t.privatePipeLength,
                                   current.privatePipeLength.value_or(DefaultPrivatePipeLength),
                                   pipeBox, DefaultPrivatePipeLength);
    requireAtLeastZero(pipe, pipeBox);
    // The limit is 10 km for each connection: 200 connections allow 2000 km. A count of 0 or less
    // is taken as 1, which leaves a limit of 10 km.
    requireAtMost(pipe, 10.0 * static_cast<double>(std::max<std::int64_t>(mostConnections, 1)),
                  pipeBox);
    result.privatePipeLength =
        storedUnlessDefault(current.privatePipeLength, pipe, DefaultPrivatePipeLength);

    if (t.profileChoice != ProfileChoice::None) {
        PressureProfile profile;
        profile.kind = t.profileChoice == ProfileChoice::Pressures
                           ? ProfileKind::Pressures
                           : ProfileKind::RatiosToNightPressure;
        // A stored pressure is not a ratio, so stored hours are matched only within their own
        // kind; after a change of kind each hour is read as typed.
        const bool sameKind =
            current.typicalProfile && current.typicalProfile->kind == profile.kind;
        double sum = 0;
        for (int h = 0; h < HoursPerDay; ++h) {
            const std::string box = "Pressure profile, hour " + hourText(h);
            // A blank hour is refused rather than counted as 0, since a 0 here is a real value of
            // the profile.
            if (t.profile[h].find_first_not_of(' ') == std::string::npos)
                throw Error(box + " is empty.");
            const double value =
                sameKind ? readOrKeep(t.profile[h], current.typicalProfile->values[h], box)
                         : readNumber(t.profile[h], box);
            requireAtLeastZero(value, box);
            requireAtMost(value, profile.kind == ProfileKind::Pressures ? 1e4 : 10, box);
            profile.values[h] = value;
            sum += value;
        }
        // No value is negative by now, so a sum above 0 proves that at least one hour is. Single
        // hours of 0 are accepted.
        if (!(sum > 0))
            throw Error("The pressure profile needs a value above 0 in at least one hour.");
        result.typicalProfile = profile;
    }

    // A blank box leaves the result without a factor, and applying that result removes a stored
    // one.
    if (t.typedNightDayFactor.find_first_not_of(' ') != std::string::npos) {
        const std::string box = "Night-Day Factor (hours/day)";
        const double factor =
            current.typedNightDayFactor
                ? readOrKeep(t.typedNightDayFactor, *current.typedNightDayFactor, box)
                : readNumber(t.typedNightDayFactor, box);
        if (!(factor > 0))
            throw Error(box + " must be above 0.");
        requireAtMost(factor, 25, box);
        result.typedNightDayFactor = factor;
    }

    const StatedUncertainties defaults;
    const StatedUncertainties shown = current.uncertainties.value_or(defaults);
    StatedUncertainties stated;
    // Ties each box's text to the member it fills, so the loop below can use one member pointer
    // for the shown value, the default and the result.
    const struct {
        const std::string* text;
        double StatedUncertainties::*field;
        const char* box;
    } percents[] = {
        {&t.minimumNightFlowPercent, &StatedUncertainties::minimumNightFlowPercent,
         "Uncertainty of the minimum night flow (\u00b1 %)"},
        {&t.backgroundLossesPercent, &StatedUncertainties::backgroundLossesPercent,
         "Uncertainty of the background losses (\u00b1 %)"},
        {&t.nightUsePercent, &StatedUncertainties::nightUsePercent,
         "Uncertainty of the night use (\u00b1 %)"},
    };
    bool allDefault = true;
    for (const auto& percent : percents) {
        const double value =
            readOrKeep(*percent.text, shown.*percent.field, percent.box, defaults.*percent.field);
        requireAtLeastZero(value, percent.box);
        requireAtMost(value, 1000, percent.box);
        stated.*percent.field = value;
        allDefault = allDefault && value == defaults.*percent.field;
    }
    // The three percentages are stored together: changing one stores the other two as well. Once
    // stored they stay so, even with all three back at their defaults.
    if (current.uncertainties || !allDefault)
        result.uncertainties = stated;
    if (current.dailyExponents || t.dailyExponents != DailyExponents::Components)
        result.dailyExponents = t.dailyExponents;
    return result;
}

// Empty members are copied too, so a constant missing from the result is cleared in the extension.
// Its other data, such as the rows, is left alone.
void applyLeakageConstants(ProjectExtension& extension, const LeakageConstants& constants) {
    extension.privatePipeLength = constants.privatePipeLength;
    extension.typicalProfile = constants.typicalProfile;
    extension.typedNightDayFactor = constants.typedNightDayFactor;
    extension.uncertainties = constants.uncertainties;
    extension.dailyExponents = constants.dailyExponents;
}

std::string pageNightDayFactors(const LeakageConstantsTexts& texts,
                                const std::string& backgroundExponent,
                                const std::string& burstExponent, double nightPressure) {
    try {
        // Reading against an empty extension makes the outcome depend on the texts alone; no
        // stored value can stand in for a rounded one.
        const LeakageConstants constants = readLeakageConstants(texts, ProjectExtension{});
        ProjectExtension day;
        day.typicalProfile = constants.typicalProfile;
        day.typedNightDayFactor = constants.typedNightDayFactor;
        const NightDayFactorModel model(readNumber(backgroundExponent, "Background Leakage"),
                                        readNumber(burstExponent, "Burst Leakage"), &day);
        const RowPressureDay row = model.pressureDay(nightPressure);
        std::string source(pressureSourceText(row.source));
        // The source is tested first, because the profile may be dereferenced only when there is
        // one. The night pressure is named for a profile in pressures, not for one in ratios.
        if (row.source == PressureSource::TypicalProfile &&
            constants.typicalProfile->kind == ProfileKind::Pressures)
            source += " at the current row's " + realToText(2, nightPressure) + " m";
        if (!row.factors)
            return "No Night-Day Factors: the current row's night pressure is not above 0 m.";
        return "Night-Day Factors: " + realToText(3, row.factors->background) +
               " h/day background, " + realToText(3, row.factors->bursts) +
               " h/day bursts; pressures: " + source + ".";
    } catch (const Error& e) {
        return std::string("No Night-Day Factors yet. ") + e.what();
    }
}

} // namespace nivlaro
