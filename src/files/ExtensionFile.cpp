/*
 * Turns a project's extension data into JSON text and back, and gives each row's data to the zone
 * it was saved for. Writing starts in extensionFileBytes, where small builders fill one ordered
 * Json object that is dumped at the end. Reading starts in parseExtensionFile: readContents parses
 * the text, checks format and version, reads the keys, then checks the ranges and lastly has
 * applyRows move the data to the zones. The read helpers raise Damage, which parseExtensionFile
 * turns into an ExtensionFileError with the file's name. A big file's rows are handled in parts on
 * several threads, and recordedProjectDigest takes a shorter way that builds no document.
 */
#include "files/ExtensionFile.h"

#include "files/JsonList.h"
#include "model/ShownText.h"
#include "model/Workers.h"

#include "model/DateText.h"
#include "model/Error.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

namespace nivlaro {

namespace {

// Keeps the keys in the order they are added: known keys first, then the unknown ones as read.
using Json = nlohmann::ordered_json;

// The writer, the reader and the sets of known keys share these names. After a change here, a file
// saved under the old name would have that key kept as unknown instead of read.
constexpr const char* FormatKey = "format";
constexpr const char* VersionKey = "version";
constexpr const char* ProjectDigestKey = "projectDigest";
constexpr const char* PrivatePipeLengthKey = "privatePipeLength";
constexpr const char* TypicalProfileKey = "typicalProfile";
constexpr const char* TypedNightDayFactorKey = "typedNightDayFactor";
constexpr const char* UncertaintiesKey = "uncertainties";
constexpr const char* AlarmThresholdKey = "alarmThresholdPercent";
constexpr const char* DailyExponentsKey = "dailyExponents";
constexpr const char* AlarmRuleKey = "alarmRule";
constexpr const char* AlarmSpreadMultipleKey = "alarmSpreadMultiple";
constexpr const char* AlarmMinimumBurstsKey = "alarmMinimumBursts";
constexpr const char* SurveyCostKey = "surveyCost";
constexpr const char* WaterCostKey = "waterCost";
constexpr const char* CurrencyKey = "currency";
constexpr const char* LastSurveyKey = "lastSurvey";
constexpr const char* RowsKey = "rows";
constexpr const char* RowKey = "row";
constexpr const char* ReferenceKey = "reference";
constexpr const char* DateKey = "date";
constexpr const char* LoggerKey = "logger";
constexpr const char* StepTestKey = "stepTest";

// A key that readContents reads must stand here too. Otherwise its old value would also be kept
// among the unknown keys, and appendUnknownKeys would bring it back on the next save after the
// setting was cleared.
const std::set<std::string, std::less<>> KnownTopKeys = {FormatKey,
                                                         VersionKey,
                                                         ProjectDigestKey,
                                                         PrivatePipeLengthKey,
                                                         TypicalProfileKey,
                                                         TypedNightDayFactorKey,
                                                         UncertaintiesKey,
                                                         AlarmThresholdKey,
                                                         DailyExponentsKey,
                                                         AlarmRuleKey,
                                                         AlarmSpreadMultipleKey,
                                                         AlarmMinimumBurstsKey,
                                                         SurveyCostKey,
                                                         WaterCostKey,
                                                         CurrencyKey,
                                                         LastSurveyKey,
                                                         RowsKey};
// The same for the keys of one row. Unknown keys are gathered at the top level and in a row, not
// inside nested objects such as the logger or the profile.
const std::set<std::string, std::less<>> KnownRowKeys = {RowKey, ReferenceKey, DateKey, LoggerKey,
                                                         StepTestKey};

// These texts stand in saved files. readProfile and readAlarmRule refuse a text they do not know,
// so changing one makes files that hold the old one unreadable.
constexpr const char* PressuresKind = "pressures";
constexpr const char* RatiosKind = "ratiosToNightPressure";
constexpr const char* NoiseAwareRule = "noise-aware";
constexpr const char* FixedPercentageRule = "fixed-percentage";

// ---- Writing ------------------------------------------------------------------------------

Json finiteNumber(double value, std::string_view key) {
    // JSON has no form for NaN or infinity; the library would write null, which readNumber then
    // refuses. Raising here stops the save before such a file exists.
    if (!std::isfinite(value))
        throw ExtensionFileError("The extension data cannot be saved: \"" + std::string(key) +
                                 "\" is not a finite number.");
    return value;
}

// The values keep the order of the hours, because readHourly takes each one's hour from its place
// in the list.
Json hourlyArray(const HourlyValues& values, std::string_view key) {
    Json array = Json::array();
    for (double value : values)
        array.push_back(finiteNumber(value, key));
    return array;
}

// Adds the kept keys that the known ones have not taken.
void appendUnknownKeys(Json& object, const std::string& unknownKeys) {
    // unknownKeysOf gives an empty text, not "{}", when there is nothing to keep.
    if (unknownKeys.empty())
        return;
    // With false as the last argument a text that does not parse gives a discarded value instead
    // of an exception. That is not an object either, so one test covers both cases.
    const Json kept = Json::parse(unknownKeys, nullptr, false);
    if (!kept.is_object())
        throw ExtensionFileError("The extension data cannot be saved: its kept keys are not a "
                                 "JSON object.");
    // A key already in the object wins over a kept one of the same name. This is why the callers
    // add the unknown keys last, which also places them after the known ones.
    for (const auto& [key, value] : kept.items())
        if (!object.contains(key))
            object[key] = value;
}

// The first four keys are written even when empty or 0; the lists and the data check are left out
// when empty. readLogger leaves the field of an absent key at its default, so both forms read back
// alike.
Json loggerJson(const LoggerProvenance& logger) {
    Json json = Json::object();
    json["flowFile"] = logger.flowFile;
    json["pressureFile"] = logger.pressureFile;
    json["timeOfMinimum"] = logger.timeOfMinimum;
    json["readingsCounted"] = logger.readingsCounted;
    if (!logger.hourlyPressures.empty()) {
        Json pressures = Json::array();
        for (double value : logger.hourlyPressures)
            pressures.push_back(finiteNumber(value, "hourlyPressures"));
        json["hourlyPressures"] = std::move(pressures);
    }
    // readLogger takes this list with 23 or 25 hours and no other length, so a day of 24 hours
    // must have an empty one.
    if (!logger.clockHours.empty())
        json["clockHours"] = logger.clockHours;
    if (!logger.dataCheck.empty())
        json["dataCheck"] = logger.dataCheck;
    if (!logger.series.empty()) {
        Json series = Json::array();
        // The direction is stored as a sign, "+" for an inlet and "-" otherwise; readSeries turns
        // it back.
        for (const LoggerSeries& one : logger.series)
            series.push_back({{"file", one.file},
                              {"column", one.column},
                              {"unit", one.unit},
                              {"sign", one.direction == FlowDirection::Inlet ? "+" : "-"}});
        json["series"] = std::move(series);
    }
    return json;
}

// The reference and date are saved beside the index because applyRows finds the row's zone by
// them. The index serves to order and place rows that share both.
Json rowJson(std::size_t index, const RowIdentity& identity, const RowExtension& row) {
    Json json = Json::object();
    json[RowKey] = index;
    json[ReferenceKey] = identity.reference;
    json[DateKey] = identity.date;
    if (row.logger)
        json[LoggerKey] = loggerJson(*row.logger);
    if (!row.stepTest.empty()) {
        Json steps = Json::array();
        for (const StepTestPoint& point : row.stepTest)
            steps.push_back(
                {{"nightPressure", finiteNumber(point.nightPressure, "nightPressure")},
                 {"minimumNightFlow", finiteNumber(point.minimumNightFlow, "minimumNightFlow")}});
        json[StepTestKey] = std::move(steps);
    }
    appendUnknownKeys(json, row.unknownKeys);
    return json;
}

// The survey date as ISO 8601 (YYYY-MM-DD), which no reader can take for another date.
std::string isoDate(double date) {
    const CalendarDate d = decodeDate(date);
    std::string text = std::to_string(d.year);
    // Pads the year to four digits: 987 has three, so one zero goes in front and gives "0987". The
    // min keeps the unsigned subtraction from wrapping round for a year of more than four digits.
    text.insert(0, 4 - std::min<std::size_t>(4, text.size()), '0');
    for (const int part : {d.month, d.day}) {
        // The zero comes with the dash, so month 3 becomes "-03" and day 12 becomes "-12".
        // readIsoDate refuses a date that is not exactly ten characters long.
        text += part < 10 ? "-0" : "-";
        text += std::to_string(part);
    }
    return text;
}

// A setting that is not set gets no key at all, which keeps it apart from a setting of 0 when the
// file is read again.
void writeAlarmAndSurvey(Json& root, const ProjectExtension& extension) {
    if (extension.alarmRule)
        root[AlarmRuleKey] =
            *extension.alarmRule == AlarmRule::NoiseAware ? NoiseAwareRule : FixedPercentageRule;
    // Pointers to the optionals let one loop test and write them in this order. In the loop *value
    // is the optional and **value is its number.
    const std::pair<const char*, const std::optional<double>*> numbers[] = {
        {AlarmSpreadMultipleKey, &extension.alarmSpreadMultiple},
        {AlarmMinimumBurstsKey, &extension.alarmMinimumBursts},
        {SurveyCostKey, &extension.surveyCost},
        {WaterCostKey, &extension.waterCost}};
    for (const auto& [key, value] : numbers)
        if (*value)
            root[key] = finiteNumber(**value, key);
    if (extension.currency)
        root[CurrencyKey] = *extension.currency;
    if (extension.lastSurvey)
        root[LastSurveyKey] = isoDate(*extension.lastSurvey);
}

// ---- Reading ------------------------------------------------------------------------------

// Why the file cannot be read; the caller adds the file's name. A value out of its range
// also tells where it stands (as "rows[3].logger.hourlyPressures[5]") and why.
struct Damage {
    // Leaves the place empty; parseExtensionFile then leaves out the line that tells where the
    // value stands.
    explicit Damage(std::string why) : reason(std::move(why)) {}
    Damage(std::string why, std::string where) : reason(std::move(why)), place(std::move(where)) {}
    std::string reason;
    std::string place;
};

std::string quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

// Whole and fractional numbers are both taken. A number written as a text, such as "12", is
// refused and not converted.
double readNumber(const Json& value, std::string_view key) {
    if (!value.is_number())
        throw Damage{quoted(key) + " is not a number"};
    const double number = value.get<double>();
    if (!std::isfinite(number))
        throw Damage{quoted(key) + " is not a finite number"};
    return number;
}

// The parser holds a whole number without a minus sign as unsigned, so -1 and 3.0 both end in the
// Damage below. The comparison is made unsigned before the cast, so a huge number cannot turn
// negative and pass. The maximum must not be negative itself: with 23 as the maximum, 23 passes
// and 24 is refused.
long long readWholeNumber(const Json& value, std::string_view key, long long maximum) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        if (number <= static_cast<unsigned long long>(maximum))
            return static_cast<long long>(number);
    }
    throw Damage{quoted(key) + " is not a whole number from 0 to " + std::to_string(maximum)};
}

std::string readText(const Json& value, std::string_view key) {
    if (!value.is_string())
        throw Damage{quoted(key) + " is not a text"};
    return value.get<std::string>();
}

double readNonNegative(const Json& value, std::string_view key) {
    const double number = readNumber(value, key);
    if (number < 0)
        throw Damage{quoted(key) + " is not a number of 0 or more"};
    return number;
}

// Refuses 0, unlike readNonNegative. The spread multiple is read this way, while the bursts, the
// costs and the threshold may be 0.
double readPositive(const Json& value, std::string_view key) {
    const double number = readNumber(value, key);
    if (number <= 0)
        throw Damage{quoted(key) + " is not a number greater than 0"};
    return number;
}

// A rule that is not known raises instead of counting as unset; otherwise it would look as if the
// file had named no rule.
AlarmRule readAlarmRule(const Json& value) {
    const std::string rule = readText(value, AlarmRuleKey);
    if (rule == NoiseAwareRule)
        return AlarmRule::NoiseAware;
    if (rule == FixedPercentageRule)
        return AlarmRule::FixedPercentage;
    throw Damage{"the alarm rule \"" + shownValue(rule) + "\" is not known"};
}

// YYYY-MM-DD of a real calendar day.
double readIsoDate(const Json& value, std::string_view key) {
    const std::string text = readText(value, key);
    // Gives -1 at the first character that is not a digit, which the test for values above 0 then
    // refuses. For "2024-03-05" digits(5, 2) goes from 0 to 0 to 3. It does not check the length
    // of the text, so the caller must do that first.
    const auto digits = [&](std::size_t from, std::size_t count) {
        int number = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            number = number * 10 + (text[i] - '0');
        }
        return number;
    };
    // The length is tested first, so that neither the two dashes nor the digits are looked for
    // past the end of the text.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        if (year > 0 && month > 0 && day > 0) {
            try {
                // A text such as 2023-02-30 has the right form and gets this far; it is encodeDate
                // that tells whether the day exists.
                return encodeDate(year, month, day);
            } catch (const ConvertError&) {
                // not a calendar day: damaged as below
            }
        }
    }
    throw Damage{quoted(key) + " is not a date (YYYY-MM-DD)"};
}

// Gives back the very value it was passed. The callers here need the check alone and go on with
// their own reference.
const Json& readObject(const Json& value, std::string_view key) {
    if (!value.is_object())
        throw Damage{quoted(key) + " is not an object"};
    return value;
}

// The length is tested before the loop, because indexing a constant Json list does not check its
// bounds.
HourlyValues readHourly(const Json& value, std::string_view key) {
    if (!value.is_array() || value.size() != HoursPerDay)
        throw Damage{quoted(key) + " does not hold " + std::to_string(HoursPerDay) + " numbers"};
    HourlyValues values{};
    for (std::size_t hour = 0; hour < values.size(); ++hour)
        values[hour] = readNumber(value[hour], key);
    return values;
}

// Calls read(value) for the key's value when the object holds the key.
template <typename Read> void ifPresent(const Json& object, const char* key, Read&& read) {
    // A key whose value is null counts as present and goes to read, where readNumber or readText
    // refuses it. Without the key read is not called, and the field keeps what it had.
    if (const auto found = object.find(key); found != object.end())
        read(*found);
}

// The keys of the object that are not known, as a JSON object's text; empty when there are none.
std::string unknownKeysOf(const Json& object, const std::set<std::string, std::less<>>& known) {
    // Collects the keys in the file's order, so the next save writes them in that order too. A top
    // level with "format", "version" and "note": 7 gives the text {"note":7}.
    Json unknown = Json::object();
    for (const auto& [key, value] : object.items())
        if (!known.contains(key))
            unknown[key] = value;
    return unknown.empty() ? std::string() : unknown.dump();
}

// Each key of a series may be missing, but an item that is not an object, or a value of the wrong
// type, fails the whole file.
std::vector<LoggerSeries> readSeries(const Json& json) {
    if (!json.is_array())
        throw Damage{quoted("series") + " is not a list"};
    std::vector<LoggerSeries> series;
    for (const Json& item : json) {
        readObject(item, "series");
        LoggerSeries one;
        ifPresent(item, "file", [&](const Json& v) { one.file = readText(v, "file"); });
        ifPresent(item, "column", [&](const Json& v) { one.column = readText(v, "column"); });
        ifPresent(item, "unit", [&](const Json& v) { one.unit = readText(v, "unit"); });
        ifPresent(item, "sign", [&](const Json& v) {
            const std::string sign = readText(v, "sign");
            if (sign != "+" && sign != "-")
                throw Damage{"a series' sign \"" + shownValue(sign) +
                             "\" is neither \"+\" nor \"-\""};
            // Other signs were refused just above, so what is not "+" here is "-".
            one.direction = sign == "+" ? FlowDirection::Inlet : FlowDirection::Outlet;
        });
        series.push_back(std::move(one));
    }
    return series;
}

LoggerProvenance readLogger(const Json& json) {
    readObject(json, LoggerKey);
    LoggerProvenance logger;
    ifPresent(json, "flowFile", [&](const Json& v) { logger.flowFile = readText(v, "flowFile"); });
    ifPresent(json, "pressureFile",
              [&](const Json& v) { logger.pressureFile = readText(v, "pressureFile"); });
    ifPresent(json, "timeOfMinimum",
              [&](const Json& v) { logger.timeOfMinimum = readText(v, "timeOfMinimum"); });
    // The maximum is the largest int, so the cast cannot change the number.
    ifPresent(json, "readingsCounted", [&](const Json& v) {
        logger.readingsCounted = static_cast<int>(
            readWholeNumber(v, "readingsCounted", std::numeric_limits<int>::max()));
    });
    // Must be read before the hourly pressures, whose expected count is taken from it: after 25
    // clock hours, 25 pressures are asked for. The order of these calls decides this, not the
    // order of the keys in the file. A list of 24 is refused, and each hour must lie from 0 to 23.
    ifPresent(json, "clockHours", [&](const Json& v) {
        if (!v.is_array() || (v.size() != HoursPerDay - 1 && v.size() != HoursPerDay + 1))
            throw Damage{quoted("clockHours") + " does not hold 23 or 25 hours"};
        for (const Json& hour : v)
            logger.clockHours.push_back(
                static_cast<int>(readWholeNumber(hour, "clockHours", HoursPerDay - 1)));
    });
    ifPresent(json, "hourlyPressures", [&](const Json& v) {
        // One a clock hour of the row's day: 24, or as many as its clock hours.
        const std::size_t hours =
            logger.clockHours.empty() ? HoursPerDay : logger.clockHours.size();
        if (!v.is_array() || v.size() != hours)
            throw Damage{quoted("hourlyPressures") + " does not hold " + std::to_string(hours) +
                         " numbers, one a clock hour of the day"};
        for (const Json& value : v)
            logger.hourlyPressures.push_back(readNumber(value, "hourlyPressures"));
    });
    ifPresent(json, "dataCheck",
              [&](const Json& v) { logger.dataCheck = readText(v, "dataCheck"); });
    ifPresent(json, "series", [&](const Json& v) { logger.series = readSeries(v); });
    return logger;
}

// An empty list is accepted and gives no points; rowJson then writes no step test for the row.
std::vector<StepTestPoint> readStepTest(const Json& json) {
    if (!json.is_array())
        throw Damage{quoted(StepTestKey) + " is not a list"};
    std::vector<StepTestPoint> points;
    for (const Json& step : json) {
        readObject(step, StepTestKey);
        StepTestPoint point;
        // Both numbers are required, unlike the keys of a logger. The test must also come before
        // the indexing below, since looking up a missing key in a constant Json object is
        // undefined.
        if (!step.contains("nightPressure") || !step.contains("minimumNightFlow"))
            throw Damage{"a step of " + quoted(StepTestKey) + " lacks its pressure or flow"};
        point.nightPressure = readNumber(step["nightPressure"], "nightPressure");
        point.minimumNightFlow = readNumber(step["minimumNightFlow"], "minimumNightFlow");
        points.push_back(point);
    }
    return points;
}

// The kind may be missing and then keeps its default, but the values may not. Their limits depend
// on the kind, so they are left to checkRanges, which runs when both are known.
PressureProfile readProfile(const Json& json) {
    readObject(json, TypicalProfileKey);
    PressureProfile profile;
    ifPresent(json, "kind", [&](const Json& v) {
        const std::string kind = readText(v, "kind");
        if (kind == PressuresKind)
            profile.kind = ProfileKind::Pressures;
        else if (kind == RatiosKind)
            profile.kind = ProfileKind::RatiosToNightPressure;
        else
            throw Damage{"the profile's kind \"" + shownValue(kind) + "\" is not known"};
    });
    if (!json.contains("values"))
        throw Damage{quoted(TypicalProfileKey) + " has no values"};
    profile.values = readHourly(json["values"], "values");
    return profile;
}

// Any number is accepted here; checkRanges refuses a negative or too large percentage later and
// can then name its place. A missing percentage keeps its default.
StatedUncertainties readUncertainties(const Json& json) {
    readObject(json, UncertaintiesKey);
    StatedUncertainties stated;
    ifPresent(json, "minimumNightFlowPercent", [&](const Json& v) {
        stated.minimumNightFlowPercent = readNumber(v, "minimumNightFlowPercent");
    });
    ifPresent(json, "backgroundLossesPercent", [&](const Json& v) {
        stated.backgroundLossesPercent = readNumber(v, "backgroundLossesPercent");
    });
    ifPresent(json, "nightUsePercent",
              [&](const Json& v) { stated.nightUsePercent = readNumber(v, "nightUsePercent"); });
    return stated;
}

// The signs of these numbers are checked while reading, and checkRanges sets no limits for them,
// so damage here has a reason but no place.
void readAlarmAndSurvey(const Json& root, ProjectExtension& extension) {
    ifPresent(root, AlarmRuleKey, [&](const Json& v) { extension.alarmRule = readAlarmRule(v); });
    ifPresent(root, AlarmSpreadMultipleKey, [&](const Json& v) {
        extension.alarmSpreadMultiple = readPositive(v, AlarmSpreadMultipleKey);
    });
    ifPresent(root, AlarmMinimumBurstsKey, [&](const Json& v) {
        extension.alarmMinimumBursts = readNonNegative(v, AlarmMinimumBurstsKey);
    });
    ifPresent(root, SurveyCostKey,
              [&](const Json& v) { extension.surveyCost = readNonNegative(v, SurveyCostKey); });
    ifPresent(root, WaterCostKey,
              [&](const Json& v) { extension.waterCost = readNonNegative(v, WaterCostKey); });
    ifPresent(root, CurrencyKey,
              [&](const Json& v) { extension.currency = readText(v, CurrencyKey); });
    ifPresent(root, LastSurveyKey,
              [&](const Json& v) { extension.lastSurvey = readIsoDate(v, LastSurveyKey); });
}

// The index is the position the row had in the project when it was saved. It need not be the row's
// position in the file's list, nor that of the zone that gets the data now.
struct ReadRow {
    std::size_t index = 0;
    RowIdentity identity;
    RowExtension data;
};

ReadRow readRow(const Json& json) {
    if (!json.is_object())
        throw Damage{"a row is not an object"};
    ReadRow row;
    // All three keys are looked for first, because the lines below index a constant object, which
    // needs the key to be there.
    for (const char* key : {RowKey, ReferenceKey, DateKey})
        if (!json.contains(key))
            throw Damage{"a row has no " + quoted(key)};
    // The index does not size anything: applyRows grows the rows by the positions of present
    // zones. A large index in a small project therefore costs no memory.
    row.index = static_cast<std::size_t>(
        readWholeNumber(json[RowKey], RowKey, std::numeric_limits<std::int32_t>::max()));
    row.identity.reference = readText(json[ReferenceKey], ReferenceKey);
    row.identity.date = readText(json[DateKey], DateKey);
    ifPresent(json, LoggerKey, [&](const Json& v) { row.data.logger = readLogger(v); });
    ifPresent(json, StepTestKey, [&](const Json& v) { row.data.stepTest = readStepTest(v); });
    row.data.unknownKeys = unknownKeysOf(json, KnownRowKeys);
    return row;
}

// ---- Ranges -------------------------------------------------------------------------------

// The limits of the values a project can use; a value past them would make the project fail
// later, far from its cause.
constexpr double MostPressure = 1e4;         // m
constexpr double MostPressureRatio = 10;     // to the night pressure
// The limit grows with the project: checkRanges multiplies it by the number of connections.
constexpr double MostPipePerConnection = 10; // km (10^4 m)
constexpr double MostNightDayFactor = 25;    // h/day
constexpr double MostUncertaintyPercent = 1000;

// A whole number is shown without a decimal point, as 10000, and others as JSON writes them, as
// 0.5. The bound of 1e15 keeps the cast well inside the range of long long.
std::string numberText(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return Json(value).dump();
}

// The highest value is allowed, and the lowest too unless aboveLowest is set. A night-day factor
// of 30 gives "typedNightDayFactor: 30 h/day is not above 0 h/day and at most 25 h/day". NaN would
// fail both comparisons and be refused.
void requireWithin(double value, const std::string& place, double lowest, double highest,
                   std::string_view unit, bool aboveLowest = false) {
    if ((aboveLowest ? value > lowest : value >= lowest) && value <= highest)
        return;
    const std::string end = unit.empty() ? std::string() : " " + std::string(unit);
    throw Damage{"a value is out of range",
                 place + ": " + numberText(value) + end + " is not " +
                     (aboveLowest ? "above " + numberText(lowest) + end + " and at most "
                                  : "from " + numberText(lowest) + " to ") +
                     numberText(highest) + end};
}

// Stops at the first value outside, as requireWithin raises for it. The test in the loop repeats
// the one in requireWithin with both ends allowed; if the two differed, a value outside the limits
// could pass unreported.
template <typename Values>
void requireEachWithin(const Values& values, const std::string& place, double lowest,
                       double highest, std::string_view unit) {
    std::size_t index = 0;
    for (const double value : values) {
        if (!(value >= lowest && value <= highest)) // the place is spelled out only then
            requireWithin(value, place + "[" + std::to_string(index) + "]", lowest, highest, unit);
        ++index;
    }
}

// True for an empty list, so a logger without hourly pressures passes.
template <typename Values> bool allWithin(const Values& values, double lowest, double highest) {
    return std::all_of(values.begin(), values.end(),
                       [&](double value) { return value >= lowest && value <= highest; });
}

// Raises at the first value outside its limits, in the order of the tests below. The caller runs
// it once all values have been read, so a wrong type anywhere is reported before a range.
void checkRanges(const ProjectExtension& extension, const std::vector<ReadRow>& rows,
                 std::int64_t mostConnections) {
    // For 500 connections the limit is 10 * 500 = 5000 km. A count below 1 is taken as 1, so a
    // project without connections still allows 10 km.
    if (extension.privatePipeLength)
        requireWithin(*extension.privatePipeLength, PrivatePipeLengthKey, 0,
                      MostPipePerConnection *
                          static_cast<double>(std::max<std::int64_t>(mostConnections, 1)),
                      "km");
    // The same number can be right for one kind and wrong for the other: 50 is within the limits
    // as a pressure in m but not as a ratio to the night pressure.
    if (const auto& profile = extension.typicalProfile) {
        if (profile->kind == ProfileKind::Pressures)
            requireEachWithin(profile->values, "typicalProfile.values", 0, MostPressure, "m");
        else
            requireEachWithin(profile->values, "typicalProfile.values", 0, MostPressureRatio, "");
    }
    // The last argument shuts out 0 itself, which the other ranges here allow.
    if (extension.typedNightDayFactor)
        requireWithin(*extension.typedNightDayFactor, TypedNightDayFactorKey, 0, MostNightDayFactor,
                      "h/day", true);
    if (const auto& stated = extension.uncertainties) {
        const std::string place = std::string(UncertaintiesKey) + ".";
        requireWithin(stated->minimumNightFlowPercent, place + "minimumNightFlowPercent", 0,
                      MostUncertaintyPercent, "%");
        requireWithin(stated->backgroundLossesPercent, place + "backgroundLossesPercent", 0,
                      MostUncertaintyPercent, "%");
        requireWithin(stated->nightUsePercent, place + "nightUsePercent", 0, MostUncertaintyPercent,
                      "%");
    }
    // The place names k, the position in the file's own list, counted from 0. It can differ from
    // the number under the row's "row" key.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto& logger = rows[k].data.logger;
        // The quick test comes first so that the text naming the row is built just for a row that
        // fails it.
        if (logger && !allWithin(logger->hourlyPressures, 0, MostPressure))
            requireEachWithin(logger->hourlyPressures,
                              "rows[" + std::to_string(k) + "].logger.hourlyPressures", 0,
                              MostPressure, "m");
    }
}

// Also gives the slot of a part: applyRows and readRowItems divide a part's first item by it to
// find where the part's results go. The size affects the speed, not the result.
constexpr std::size_t ItemsPerPart = 1024;

// work(first, last) for each run of ItemsPerPart items, on the pool's threads.
void eachItemPart(std::size_t items, const std::function<void(std::size_t, std::size_t)>& work) {
    // Rounds up, so 2500 items make (2500 + 1023) / 1024 = 3 parts, the last one holding items
    // 2048 to 2499, and 0 items make none. The callers pass work that refers to their local
    // variables and read the results straight after, so they rely on runEach returning once all
    // parts are done.
    runEach((items + ItemsPerPart - 1) / ItemsPerPart, availableProcessors(),
            [&](std::size_t part) {
                work(part * ItemsPerPart, std::min(items, (part + 1) * ItemsPerPart));
            });
}

using Identity = std::pair<std::string_view, std::string_view>;

// The standard library has no hash for a pair. Multiplying by 31 makes the order of the two texts
// count. Two identities with the same hash cost time but do not mix, as the map still compares
// both texts.
struct IdentityHash {
    std::size_t operator()(const Identity& identity) const {
        const std::hash<std::string_view> hash;
        return hash(identity.first) * 31 + hash(identity.second);
    }
};

// The rows saved with each reference and date, and the zones that have them now, by position.
struct IdentityRows {
    // Points into the caller's vector of rows, which must not grow or be moved while the map is in
    // use.
    std::vector<ReadRow*> saved;
    // In rising order, which the pairing in applyRows relies on.
    std::vector<std::size_t> zones;
};

// Data is applied only to a row with the reference and date it was saved with; anything else
// would move it to another zone. Deleting or adding rows elsewhere keeps it with its row.
void applyRows(std::vector<ReadRow>& rows, const std::vector<RowIdentity>& rowIdentities,
               ExtensionFileContents& contents) {
    // Keyed by the saved rows only: a project has many more zones than rows with data.
    std::unordered_map<Identity, IdentityRows, IdentityHash> byIdentity;
    // A row without data is passed over and counts neither as a row with data nor as a dropped
    // one. The map's keys are views of the row's own texts; they stay valid because only row.data
    // is moved away later.
    for (ReadRow& row : rows)
        if (!row.data.empty())
            byIdentity[{row.identity.reference, row.identity.date}].saved.push_back(&row);
    // The zones looked up on the pool's threads, a run each, and taken in order.
    std::vector<std::vector<std::pair<std::size_t, IdentityRows*>>> found(
        rowIdentities.size() / ItemsPerPart + 1);
    // The threads only look things up in the map and write to the list of their own part, so no
    // lock is needed. Nothing is added to the map from here on, which keeps the pointers to its
    // entries valid.
    eachItemPart(rowIdentities.size(), [&](std::size_t first, std::size_t last) {
        // A part's first item is a multiple of ItemsPerPart, so this is the number of the part:
        // items from 2048 on go to list 2.
        auto& inPart = found[first / ItemsPerPart];
        for (std::size_t index = first; index < last; ++index) {
            const auto at =
                byIdentity.find({rowIdentities[index].reference, rowIdentities[index].date});
            if (at != byIdentity.end())
                inPart.emplace_back(index, &at->second);
        }
    });
    // Going through the parts in order makes the zones of each identity rise, whichever thread
    // finished first.
    for (const auto& inPart : found)
        for (const auto& [index, identityRows] : inPart)
            identityRows->zones.push_back(index);
    contents.rowsWithData = 0;
    ProjectExtension& extension = contents.extension;
    if (!byIdentity.empty()) // the rows grow to the last zone with data, moved but once
        extension.rows.reserve(rowIdentities.size());
    // Zones passed over while growing get empty data. A zone is handed out once, so nothing set
    // earlier is overwritten.
    const auto apply = [&](ReadRow& row, std::size_t zone) {
        if (extension.rows.size() <= zone)
            extension.rows.resize(zone + 1);
        extension.rows[zone] = std::move(row.data);
    };
    // Each identity's rows go to zones of that identity alone, so the order of the
    // identities does not matter.
    for (auto& [identity, rowsOf] : byIdentity) {
        std::vector<ReadRow*>& savedRows = rowsOf.saved;
        contents.rowsWithData += savedRows.size();
        // The map's entries need the saved order for the pairing below, and the file may list its
        // rows in any order.
        std::sort(savedRows.begin(), savedRows.end(),
                  [](const ReadRow* a, const ReadRow* b) { return a->index < b->index; });
        std::vector<std::size_t>& free = rowsOf.zones;
        // With as many zones as saved rows they are paired in order. Say rows 2 and 3 share an
        // identity and a row above them is deleted, so their zones are now 1 and 2: row 2 goes to
        // zone 1 and row 3 to zone 2. Choosing the nearest zone would give row 2 zone 2 and swap
        // their data.
        if (free.size() == savedRows.size()) {
            for (std::size_t k = 0; k < free.size(); ++k)
                apply(*savedRows[k], free[k]);
            continue;
        }
        // With unequal numbers each row takes the nearest zone still free: a row saved at 4 with
        // zones 2, 5 and 9 free has the distances 2, 1 and 5 and takes zone 5. The rows choose in
        // their saved order, and those left when no zone is free are counted as dropped.
        for (ReadRow* row : savedRows) {
            if (free.empty()) {
                ++contents.droppedRows;
                continue;
            }
            const auto distance = [&](std::size_t zone) {
                // The smaller is taken from the larger because both are unsigned: zone 5 and row 9
                // are 4 apart, while 5 - 9 would wrap round to a huge number.
                return zone > row->index ? zone - row->index : row->index - zone;
            };
            // Of two zones equally near the first is taken, which is the lower one since the list
            // rises.
            const auto nearest =
                std::min_element(free.begin(), free.end(), [&](std::size_t a, std::size_t b) {
                    return distance(a) < distance(b);
                });
            apply(*row, *nearest);
            // Takes the zone off the list, so that two rows cannot land in it; the others keep
            // their order.
            free.erase(nearest);
        }
    }
}

// Line and column of the byte at offset (counted from 1), for a parse error's place.
std::string placeOf(std::string_view bytes, std::size_t offset) {
    // The offset can lie one past the end when the text breaks off too early, so it is limited to
    // the text's length here.
    const std::string_view before = bytes.substr(0, std::min(offset, bytes.size()));
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    const std::size_t lineStart = before.rfind('\n');
    // The line break's position counts from 0 and the offset from 1, hence the extra 1. In a first
    // line "{" followed by a line "  x", the x is byte 5 and the break is at 1, so the column is 5
    // - 1 - 1 = 3. Columns count bytes, so a character of two bytes counts twice.
    const std::size_t column =
        lineStart == std::string_view::npos ? offset : offset - lineStart - 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A big file's rows read on the pool's threads, each item as the whole text's parse reads
// it; rows[k] is left as it is after the first item whose reading raises, and that Damage is
// kept. False when an item does not read as JSON: the whole text is then read, to say where.
bool readRowItems(const std::vector<std::string_view>& items, std::vector<ReadRow>& rows,
                  std::optional<Damage>& firstDamage) {
    // Sized before the threads start, so that each can write its own elements while none of them
    // moves.
    rows.resize(items.size());
    std::vector<std::optional<Damage>> damages(items.size() / ItemsPerPart + 1);
    std::atomic<bool> unread = false;
    eachItemPart(items.size(), [&](std::size_t first, std::size_t last) {
        const std::size_t part = first / ItemsPerPart;
        for (std::size_t k = first; k < last && !unread; ++k) {
            // A text that is not JSON gives a discarded item here instead of an exception.
            const Json item = Json::parse(items[k].begin(), items[k].end(), nullptr, false);
            if (item.is_discarded()) {
                // Also makes the other parts stop at their next item, since the whole text will be
                // read again anyway.
                unread = true;
                return;
            }
            if (damages[part])
                continue; // the later items are still checked to be JSON
            try {
                rows[k] = readRow(item);
            } catch (const Damage& damage) {
                // Kept by part, so that which damage is reported does not depend on the threads'
                // timing.
                damages[part] = damage;
            }
        }
    });
    if (unread)
        return false;
    // The parts follow the file's order, and each holds its first damage, so the first one found
    // is the first in the file. The result is still true in that case: readContents raises the
    // damage when it comes to the rows.
    for (std::optional<Damage>& damage : damages)
        if (damage) {
            firstDamage = std::move(damage);
            break;
        }
    return true;
}

// A number beyond the range of a double, such as 1e999, raises out_of_range and not parse_error,
// so it has a message of its own without a place.
Json parseWhole(std::string_view bytes) {
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::parse_error& e) {
        throw Damage{"it is not valid JSON (" + placeOf(bytes, e.byte) + ")"};
    } catch (const Json::out_of_range&) {
        throw Damage{"it holds a number too large to read"};
    }
}

ExtensionFileContents readContents(std::string_view bytes,
                                   const std::vector<RowIdentity>& rowIdentities,
                                   std::int64_t mostConnections) {
    // The rows, nearly all of a big file, read apart from the rest where the text allows.
    std::optional<JsonListLayout> layout = topLevelList(bytes, RowsKey);
    std::vector<ReadRow> itemRows;
    std::optional<Damage> rowDamage;
    Json root;
    // If the rest or an item does not parse, the split is given up and the whole text is parsed
    // once more. That either succeeds or gives a line and column in the file itself, which the
    // separate pieces could not.
    if (layout) {
        root = Json::parse(layout->rest, nullptr, false);
        if (root.is_discarded() || !readRowItems(layout->items, itemRows, rowDamage))
            layout.reset();
    }
    if (!layout)
        root = parseWhole(bytes);
    // The format comes before the version, so that another program's JSON file is named as such.
    // The value is looked up only in an object, and its type is tested before its text is taken.
    const auto format = root.is_object() ? root.find(FormatKey) : root.end();
    if (!root.is_object() || format == root.end() || !format->is_string() ||
        format->get<std::string>() != ExtensionFormatName)
        throw Damage{"it is not an extension file of this program"};
    // A version written as 1.0 is refused too, since it is read as a fractional number.
    if (!root.contains(VersionKey) || !root[VersionKey].is_number_integer() ||
        root[VersionKey].get<long long>() < 1)
        throw Damage{quoted(VersionKey) + " is not a whole number from 1"};
    // Tested before any other setting is read. Lower versions from 1 on are all read in the same
    // way as the present one.
    if (root[VersionKey].get<long long>() > ExtensionFormatVersion)
        throw Damage{"it was written by a newer version of the program (format version " +
                     std::to_string(root[VersionKey].get<long long>()) + ")"};

    ExtensionFileContents contents;
    ProjectExtension& extension = contents.extension;
    ifPresent(root, ProjectDigestKey,
              [&](const Json& v) { contents.projectDigest = readText(v, ProjectDigestKey); });
    ifPresent(root, PrivatePipeLengthKey, [&](const Json& v) {
        extension.privatePipeLength = readNumber(v, PrivatePipeLengthKey);
    });
    ifPresent(root, TypicalProfileKey,
              [&](const Json& v) { extension.typicalProfile = readProfile(v); });
    ifPresent(root, TypedNightDayFactorKey, [&](const Json& v) {
        extension.typedNightDayFactor = readNumber(v, TypedNightDayFactorKey);
    });
    ifPresent(root, UncertaintiesKey,
              [&](const Json& v) { extension.uncertainties = readUncertainties(v); });
    ifPresent(root, AlarmThresholdKey, [&](const Json& v) {
        extension.alarmThresholdPercent = readNonNegative(v, AlarmThresholdKey);
    });
    ifPresent(root, DailyExponentsKey, [&](const Json& v) {
        // Comparing a Json value of another type with a text gives false, so a number or a list
        // here also ends in the Damage.
        if (v == "components")
            extension.dailyExponents = DailyExponents::Components;
        else if (v == "stepTest")
            extension.dailyExponents = DailyExponents::StepTest;
        else
            throw Damage{quoted(DailyExponentsKey) + " is neither \"components\" nor \"stepTest\""};
    });
    readAlarmAndSurvey(root, extension);
    extension.unknownKeys = unknownKeysOf(root, KnownTopKeys);

    std::vector<ReadRow> rows;
    // This relies on the separately parsed rest still holding the key with a list, since the rows
    // already read are taken over here. Their damage is raised only now, after that of the
    // settings above, just as when the rows are read one by one.
    ifPresent(root, RowsKey, [&](const Json& v) {
        if (!v.is_array())
            throw Damage{quoted(RowsKey) + " is not a list"};
        if (layout) {
            if (rowDamage)
                throw *rowDamage;
            rows = std::move(itemRows);
            return;
        }
        for (const Json& row : v)
            rows.push_back(readRow(row));
    });
    // The indexes order the rows that share an identity in applyRows; two equal ones would leave
    // that order open. Rows without data count here as well.
    std::set<std::size_t> seen;
    for (const ReadRow& row : rows)
        if (!seen.insert(row.index).second)
            throw Damage{"row " + std::to_string(row.index) + " appears twice"};
    // Must come before applyRows, which moves the data out of the rows and would leave nothing to
    // check.
    checkRanges(extension, rows, mostConnections);
    applyRows(rows, rowIdentities, contents);
    return contents;
}

} // namespace

// Adds to the whole name, so "town.dat" gives "town.dat.json" and a project "town.txt" beside it
// has a file of its own.
std::string extensionFileName(const std::filesystem::path& project) {
    return project.string() + ".json";
}

// Adds to the extension file's name in turn: "town.dat.json.bak".
std::string damagedCopyName(const std::filesystem::path& extensionFile) {
    return extensionFile.string() + ".bak";
}

// The keys appear in the file in the order they are assigned here. A setting that is not set has
// no key, so an empty extension gives little more than the format and the version.
std::string extensionFileBytes(const ProjectExtension& extension,
                               const std::vector<RowIdentity>& rowIdentities,
                               std::string_view projectDigest) {
    Json root = Json::object();
    root[FormatKey] = ExtensionFormatName;
    root[VersionKey] = ExtensionFormatVersion;
    if (!projectDigest.empty())
        root[ProjectDigestKey] = projectDigest;
    if (extension.privatePipeLength)
        root[PrivatePipeLengthKey] =
            finiteNumber(*extension.privatePipeLength, PrivatePipeLengthKey);
    if (extension.typicalProfile) {
        const PressureProfile& profile = *extension.typicalProfile;
        // Braces holding pairs that each begin with a text make a JSON object, not a list.
        root[TypicalProfileKey] = {
            {"kind", profile.kind == ProfileKind::Pressures ? PressuresKind : RatiosKind},
            {"values", hourlyArray(profile.values, "values")}};
    }
    if (extension.typedNightDayFactor)
        root[TypedNightDayFactorKey] =
            finiteNumber(*extension.typedNightDayFactor, TypedNightDayFactorKey);
    if (extension.uncertainties) {
        const StatedUncertainties& stated = *extension.uncertainties;
        root[UncertaintiesKey] = {
            {"minimumNightFlowPercent",
             finiteNumber(stated.minimumNightFlowPercent, "minimumNightFlowPercent")},
            {"backgroundLossesPercent",
             finiteNumber(stated.backgroundLossesPercent, "backgroundLossesPercent")},
            {"nightUsePercent", finiteNumber(stated.nightUsePercent, "nightUsePercent")}};
    }
    if (extension.alarmThresholdPercent)
        root[AlarmThresholdKey] = finiteNumber(*extension.alarmThresholdPercent, AlarmThresholdKey);
    if (extension.dailyExponents)
        root[DailyExponentsKey] =
            *extension.dailyExponents == DailyExponents::StepTest ? "stepTest" : "components";
    writeAlarmAndSurvey(root, extension);

    Json rows = Json::array();
    // Both lists go by zone, but the extension's may be shorter, as applyRows grows it only to the
    // last zone with data. Rows past the last zone have no identity to be saved with and are left
    // out.
    const std::size_t count = std::min(extension.rows.size(), rowIdentities.size());
    // Empty rows are skipped, and the saved index keeps the position: data for zones 0 and 7 gives
    // two items with "row" 0 and 7.
    for (std::size_t index = 0; index < count; ++index)
        if (!extension.rows[index].empty())
            rows.push_back(rowJson(index, rowIdentities[index], extension.rows[index]));
    if (!rows.empty())
        root[RowsKey] = std::move(rows);
    // After all known keys, so that a kept key cannot replace one of them.
    appendUnknownKeys(root, extension.unknownKeys);

    // Indents by two spaces and keeps characters beyond ASCII as they are. Bytes that are not
    // valid UTF-8 are written as the replacement character, where the default would raise an
    // exception and fail the save.
    std::string bytes = root.dump(2, ' ', false, Json::error_handler_t::replace);
    bytes += '\n';
    return bytes;
}

namespace {

// Finds the top level's "projectDigest" (the last, should it appear twice, as a parse keeps
// it) while checking that the whole text is JSON, without building the document: opening
// asks this of every candidate file before it reads one.
class DigestFinder : public nlohmann::json_sax<Json> {
public:
    // Each handler returns true to let the parse go on; a false would end it and make sax_parse
    // return false.
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    // A digest that is not a text is not taken, and key() has already emptied the member, so the
    // result is then empty.
    bool string(string_t& text) override {
        if (atDigest())
            digest = std::move(text);
        return value();
    }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        // Depth 0 is the outermost value. Once set it stays set, while a text whose outermost
        // value is a list leaves it false.
        topObject = topObject || depth == 0;
        return open();
    }
    // Keys deeper down are passed over, so a "projectDigest" inside a row or an unknown object
    // does not count. Emptying the digest makes a second one replace the first even when it is not
    // a text.
    bool key(string_t& key) override {
        if (depth == 1) {
            digestNext = key == ProjectDigestKey;
            if (digestNext)
                digest.clear();
        }
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    // Ends the parse without an exception, so sax_parse returns false.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool topObject = false;
    std::string digest;

private:
    bool atDigest() const { return depth == 1 && digestNext; }
    // Called for every value; one at the top level uses up the mark that key() set.
    bool value() {
        if (depth == 1)
            digestNext = false;
        return true;
    }
    bool open() {
        // Counts the object or list as a value of the level around it, so it must come before the
        // depth rises.
        value();
        ++depth;
        return true;
    }
    bool close() {
        --depth;
        return true;
    }

    // 0 outside everything, 1 among the top level's keys and values, and more inside nested ones.
    std::size_t depth = 0;
    bool digestNext = false;
};

} // namespace

// An empty result has several meanings: the text is not JSON, its top level is not an object, or
// it has no digest as a text. The format and version are not looked at.
std::string recordedProjectDigest(std::string_view bytes) {
    DigestFinder finder;
    // The rows, nearly all of a big file, checked on the pool's threads.
    if (const std::optional<JsonListLayout> layout = topLevelList(bytes, RowsKey)) {
        std::atomic<bool> unread = false;
        // Asks only whether each row is valid JSON; what the row holds is checked when the file is
        // read by parseExtensionFile.
        eachItemPart(layout->items.size(), [&](std::size_t first, std::size_t last) {
            for (std::size_t k = first; k < last && !unread; ++k)
                if (!Json::accept(layout->items[k].begin(), layout->items[k].end()))
                    unread = true;
        });
        if (unread)
            return {};
        bytes = layout->rest;
        // The digest counts only after the parse has reached the end, since it may have been found
        // before an error further on.
        return Json::sax_parse(bytes.begin(), bytes.end(), &finder) && finder.topObject
                   ? finder.digest
                   : std::string();
    }
    // Without a split the finder goes through the whole text, rows included, and gives the same
    // answer.
    if (!Json::sax_parse(bytes.begin(), bytes.end(), &finder) || !finder.topObject)
        return {};
    return finder.digest;
}

ExtensionFileContents parseExtensionFile(std::string_view bytes,
                                         const std::vector<RowIdentity>& rowIdentities,
                                         const std::filesystem::path& fileName,
                                         std::int64_t mostConnections) {
    // Only Damage is turned into the file's error here; other exceptions pass on to the caller
    // unchanged.
    try {
        return readContents(bytes, rowIdentities, mostConnections);
    } catch (const Damage& damage) {
        // A value out of range gets a line of its own before the message, such as "town.dat.json:
        // rows[3].logger.hourlyPressures[5]: -1 m is not from 0 to 10000 m".
        const std::string where =
            damage.place.empty() ? std::string() : fileName.string() + ": " + damage.place + "\n";
        throw ExtensionFileError(where + "Cannot read the extension file \"" + fileName.string() +
                                 "\": " + damage.reason +
                                 ". The project opens without its extension data; the next save "
                                 "keeps the file as \"" +
                                 damagedCopyName(fileName) + "\".");
    }
}

} // namespace nivlaro
