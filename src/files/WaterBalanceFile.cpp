/*
 * Reads, checks and writes the inputs of a water balance as JSON text. Tables pair JSON keys with
 * members of the inputs, and reading, checking and writing loop over the same tables. Parsing goes
 * from bytes to a JSON tree, then to the inputs, then through the range checks, and stores the
 * tree's text in the inputs. Writing starts from that stored text and sets the known keys in it,
 * so unknown keys survive a load and a save. The reading helpers raise an error holding the key at
 * fault, to which parsing adds the file's name.
 */
#include "files/WaterBalanceFile.h"

#include "files/AtomicFile.h"
#include "files/RegularFile.h"
#include "model/DateText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <utility>

namespace nivlaro {

namespace {

// Keeps the keys in the order read, so that a save changes only what was edited.
using Json = nlohmann::ordered_json;

constexpr const char* DefaultText = "default";

// The metered sources and the stated volumes with their keys, in file order.
struct MeteredKey {
    const char* key;
    // A pointer to a member, applied as inputs.*key.member, so one loop serves all rows. A new row
    // is read, checked and written without further code.
    MeteredVolume WaterBalanceInputs::*member;
};
constexpr MeteredKey MeteredKeys[] = {
    {"ownSources", &WaterBalanceInputs::ownSources},
    {"imported", &WaterBalanceInputs::imported},
    {"exported", &WaterBalanceInputs::exported},
};

struct StatedKey {
    const char* key;
    StatedVolume WaterBalanceInputs::*member;
    // Whether the file may give the text "default" in place of the volume's number.
    bool mayBeDefault;
};
constexpr StatedKey StatedKeys[] = {
    {"billedMetered", &WaterBalanceInputs::billedMetered, false},
    {"billedUnmetered", &WaterBalanceInputs::billedUnmetered, false},
    {"unbilledMetered", &WaterBalanceInputs::unbilledMetered, false},
    {"unbilledUnmetered", &WaterBalanceInputs::unbilledUnmetered, true},
    {"unauthorized", &WaterBalanceInputs::unauthorized, true},
    {"dataHandlingErrors", &WaterBalanceInputs::dataHandlingErrors, false},
};

// The system's figures and costs: plain numbers at the top level.
struct NumberKey {
    const char* key;
    double WaterBalanceInputs::*member;
};
constexpr NumberKey SystemKeys[] = {
    {"mainsLength", &WaterBalanceInputs::mainsLength},
    {"connections", &WaterBalanceInputs::connections},
    {"privatePipeLength", &WaterBalanceInputs::privatePipeLength},
    {"averagePressure", &WaterBalanceInputs::averagePressure},
    {"pressurizedPercent", &WaterBalanceInputs::pressurizedPercent},
    {"retailCost", &WaterBalanceInputs::retailCost},
    {"productionCost", &WaterBalanceInputs::productionCost},
};

constexpr const char* MeterUnderRegistrationKey = "meterUnderRegistration";

// "object.field", or the field alone at the top level.
std::string joinedKey(std::string_view object, std::string_view field) {
    if (object.empty())
        return std::string(field);
    return std::string(object) + "." + std::string(field);
}

void requireNotNegative(double value, const std::string& key) {
    if (value < 0)
        throw BalanceInputError(key, "must not be negative");
}

// ---- Reading --------------------------------------------------------------------------

double readNumber(const Json& value, const std::string& key) {
    // Tested first so that a wrong type is reported with its key; the JSON library's own type
    // error would not be caught by parseWaterBalance.
    if (!value.is_number())
        throw BalanceInputError(key, "must be a number");
    return value.get<double>();
}

// Null means that the key is missing. A key present with the JSON value null gives a pointer, and
// the type checks then refuse it. The pointer leads into the object and holds while that is
// unchanged.
const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The component's object, or null where it is missing (0 with 0 uncertainty).
const Json* component(const Json& root, const char* key) {
    const Json* value = member(root, key);
    if (value && !value->is_object())
        throw BalanceInputError(key, "must be an object");
    return value;
}

// The fallback covers a missing field, not a wrong one: a text where a number belongs is still an
// error. objectKey serves just to name the field in it, as in "imported.volume".
double numberOr(const Json& object, const char* objectKey, const char* field, double fallback) {
    const Json* value = member(object, field);
    return value ? readNumber(*value, joinedKey(objectKey, field)) : fallback;
}

void readMetered(const Json& root, const MeteredKey& key, WaterBalanceInputs& inputs) {
    const Json* object = component(root, key.key);
    if (!object)
        return;
    MeteredVolume& volume = inputs.*key.member;
    volume.volume = numberOr(*object, key.key, "volume", 0.0);
    volume.uncertainty = numberOr(*object, key.key, "uncertainty", 0.0);
    volume.meterError = numberOr(*object, key.key, "meterError", 0.0);
}

void readStated(const Json& root, const StatedKey& key, WaterBalanceInputs& inputs) {
    const Json* object = component(root, key.key);
    if (!object)
        return;
    StatedVolume& volume = inputs.*key.member;
    if (const Json* value = member(*object, "volume")) {
        // The text is looked at just for the volumes that may be default. For the others a text
        // reaches readNumber below, which asks for a number and does not mention "default".
        if (key.mayBeDefault && value->is_string()) {
            if (value->get<std::string>() != DefaultText)
                throw BalanceInputError(joinedKey(key.key, "volume"),
                                        "must be a number or \"default\"");
            volume.isDefault = true;
        } else if (key.mayBeDefault && !value->is_number()) {
            throw BalanceInputError(joinedKey(key.key, "volume"),
                                    "must be a number or \"default\"");
        } else {
            volume.volume = readNumber(*value, joinedKey(key.key, "volume"));
        }
    }
    volume.uncertainty = numberOr(*object, key.key, "uncertainty", 0.0);
}

std::string readText(const Json& root, const char* key, std::string fallback) {
    const Json* value = member(root, key);
    if (!value)
        return fallback;
    if (!value->is_string())
        throw BalanceInputError(key, "must be a text");
    return value->get<std::string>();
}

// Fills the inputs from the tree and stops at the first key that is wrong. The format and version
// come first, so a JSON file of another kind is refused for that and not for some missing field.
// Ranges, apart from that of the days, are left to checkWaterBalanceInputs.
void readInputs(const Json& root, WaterBalanceInputs& inputs) {
    const Json* format = member(root, "format");
    if (!format || !format->is_string() || format->get<std::string>() != WaterBalanceFormatName)
        throw BalanceInputError("format",
                                std::string("must be \"") + WaterBalanceFormatName + "\"");
    const Json* version = member(root, "version");
    // The type is tested before the value is fetched. A version written with a fraction, such as
    // 1.0, is no integer to the library and is refused.
    if (!version || !version->is_number_integer() ||
        version->get<long long>() != WaterBalanceFormatVersion)
        throw BalanceInputError("version", "must be " + std::to_string(WaterBalanceFormatVersion) +
                                               ", the version this program reads");
    inputs.name = readText(root, "name", "");
    // Looked up on its own first, since readText would turn a missing start into an empty text and
    // the error would then speak of a wrong form.
    const Json* start = member(root, "start");
    if (!start)
        throw BalanceInputError("start", "missing");
    inputs.start = readText(root, "start", "");
    const Json* days = member(root, "days");
    if (!days)
        throw BalanceInputError("days", "missing");
    // Compared as long long before the cast below, so a number too large for an int is refused
    // rather than cut short.
    if (!days->is_number_integer() || days->get<long long>() < 1 ||
        days->get<long long>() > MaximumBalanceDays)
        throw BalanceInputError("days", "must be a whole number from 1 to " +
                                            std::to_string(MaximumBalanceDays));
    inputs.days = static_cast<int>(days->get<long long>());
    for (const MeteredKey& key : MeteredKeys)
        readMetered(root, key, inputs);
    for (const StatedKey& key : StatedKeys)
        readStated(root, key, inputs);
    if (const Json* meter = component(root, MeterUnderRegistrationKey)) {
        inputs.meterUnderRegistration = numberOr(*meter, MeterUnderRegistrationKey, "percent", 0.0);
        inputs.meterUnderRegistrationUncertainty =
            numberOr(*meter, MeterUnderRegistrationKey, "uncertainty", 0.0);
    }
    // A missing figure keeps the value the inputs already hold; the empty object key makes errors
    // name the field alone.
    for (const NumberKey& key : SystemKeys)
        inputs.*key.member = numberOr(root, "", key.key, inputs.*key.member);
    inputs.currency = readText(root, "currency", "");
    const std::string country = readText(root, "country", "developed");
    if (country == "developed")
        inputs.country = BalanceCountry::Developed;
    else if (country == "developing")
        inputs.country = BalanceCountry::Developing;
    else
        throw BalanceInputError("country", "must be \"developed\" or \"developing\"");
}

// ---- Writing --------------------------------------------------------------------------

// A whole number is written without a fraction, so a file typed by hand keeps its look.
Json numberJson(double value) {
    // 12.0 is written as 12, while 12.5 stays as it is. Below 1e15 a whole double fits a long long
    // exactly; larger ones, and infinity, stay doubles.
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        return static_cast<long long>(value);
    return value;
}

// The object at key inside root, made one where it is missing or not an object; the
// unknown keys of an existing one stay.
Json& objectAt(Json& root, const char* key) {
    // A missing key is added at the end, with null as its value. Adding a key may move the others
    // in an ordered object, so the reference returned must not be used after another key is added
    // to root.
    Json& object = root[key];
    if (!object.is_object())
        object = Json::object();
    return object;
}

} // namespace

std::optional<double> isoDateDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    // The year, month and day begin at 0, 5 and 8, so "2024-03-09" gives 2024, 3 and 9.
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (std::size_t part = 0; part < 3; ++part)
        for (std::size_t i = 0; i < lengths[part]; ++i) {
            const char c = text[starts[part] + i];
            // Tested digit by digit, so signs and blanks, which a general number reader might
            // accept, are refused.
            if (c < '0' || c > '9')
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c - '0');
        }
    try {
        // The digits alone do not make a date; a ConvertError from here counts as no date.
        return encodeDate(parts[0], parts[1], parts[2]);
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

// The base class is initialised before the members, so the message is put together before key and
// reason are moved from.
BalanceInputError::BalanceInputError(std::string key, std::string reason)
    : Error(key + ": " + reason), key_(std::move(key)), reason_(std::move(reason)) {}

// Raises an error for the first value out of range. It runs both after reading and before saving,
// so values set by the program meet the same rules as those from a file.
void checkWaterBalanceInputs(const WaterBalanceInputs& inputs) {
    if (!isoDateDay(inputs.start))
        throw BalanceInputError("start", "must be a date in the form YYYY-MM-DD");
    if (inputs.days < 1 || inputs.days > MaximumBalanceDays)
        throw BalanceInputError("days", "must be a whole number from 1 to " +
                                            std::to_string(MaximumBalanceDays));
    for (const MeteredKey& key : MeteredKeys) {
        const MeteredVolume& volume = inputs.*key.member;
        requireNotNegative(volume.volume, joinedKey(key.key, "volume"));
        requireNotNegative(volume.uncertainty, joinedKey(key.key, "uncertainty"));
        // Written as a negated comparison so that NaN, for which the comparison is false, is
        // refused too.
        if (!(std::fabs(volume.meterError) < 100))
            throw BalanceInputError(joinedKey(key.key, "meterError"),
                                    "must be above -100 and below 100");
    }
    for (const StatedKey& key : StatedKeys) {
        const StatedVolume& volume = inputs.*key.member;
        // With a default volume the number is not written to the file, so it is not checked
        // either.
        if (!volume.isDefault)
            requireNotNegative(volume.volume, joinedKey(key.key, "volume"));
        requireNotNegative(volume.uncertainty, joinedKey(key.key, "uncertainty"));
    }
    if (!(inputs.meterUnderRegistration >= 0 && inputs.meterUnderRegistration < 100))
        throw BalanceInputError(joinedKey(MeterUnderRegistrationKey, "percent"),
                                "must be at least 0 and below 100");
    requireNotNegative(inputs.meterUnderRegistrationUncertainty,
                       joinedKey(MeterUnderRegistrationKey, "uncertainty"));
    for (const NumberKey& key : SystemKeys)
        requireNotNegative(inputs.*key.member, key.key);
    // The loop above has already refused a negative percentage, so the upper end is what remains.
    if (inputs.pressurizedPercent > 100)
        throw BalanceInputError("pressurizedPercent", "must be from 0 to 100");
}

WaterBalanceInputs parseWaterBalance(std::string_view bytes, const std::string& shownName) {
    Json root;
    try {
        root = Json::parse(bytes);
    } catch (const Json::parse_error& error) {
        throw Error(shownName + ": not a JSON text (byte " + std::to_string(error.byte) + ")");
    }
    // A list or a bare number is valid JSON too, but has no keys to look up.
    if (!root.is_object())
        throw Error(shownName + ": not a water balance (a JSON object)");
    WaterBalanceInputs inputs;
    try {
        readInputs(root, inputs);
        checkWaterBalanceInputs(inputs);
    } catch (const BalanceInputError& error) {
        // The error with a key becomes a plain Error that begins with the file's name, so callers
        // do not receive a BalanceInputError from here.
        throw Error(shownName + ": " + error.what());
    }
    // The whole tree is kept, unknown keys included, as the base for waterBalanceBytes.
    inputs.keptJson = root.dump();
    return inputs;
}

WaterBalanceInputs readWaterBalanceFile(const std::filesystem::path& fileName) {
    return parseWaterBalance(readWholeFile(fileName), fileName.string());
}

std::string waterBalanceBytes(const WaterBalanceInputs& inputs) {
    Json root = Json::object();
    if (!inputs.keptJson.empty()) {
        // Parsed with exceptions turned off: a text that does not parse gives a value that is no
        // object, and the save then starts from an empty one.
        Json kept = Json::parse(inputs.keptJson, nullptr, false);
        if (kept.is_object())
            root = std::move(kept);
    }
    // Setting a key that exists keeps its place in the file, and a new one goes to the end. A
    // balance without kept text therefore gets its keys in the order of these lines.
    root["format"] = WaterBalanceFormatName;
    root["version"] = WaterBalanceFormatVersion;
    root["name"] = inputs.name;
    root["start"] = inputs.start;
    root["days"] = inputs.days;
    for (const MeteredKey& key : MeteredKeys) {
        const MeteredVolume& volume = inputs.*key.member;
        // The three fields are set before the next component is fetched, as that may move this
        // object.
        Json& object = objectAt(root, key.key);
        object["volume"] = numberJson(volume.volume);
        object["uncertainty"] = numberJson(volume.uncertainty);
        object["meterError"] = numberJson(volume.meterError);
    }
    for (const StatedKey& key : StatedKeys) {
        const StatedVolume& volume = inputs.*key.member;
        Json& object = objectAt(root, key.key);
        // Json(DefaultText) gives both sides of the choice the same type.
        object["volume"] = volume.isDefault ? Json(DefaultText) : numberJson(volume.volume);
        object["uncertainty"] = numberJson(volume.uncertainty);
    }
    Json& meter = objectAt(root, MeterUnderRegistrationKey);
    meter["percent"] = numberJson(inputs.meterUnderRegistration);
    meter["uncertainty"] = numberJson(inputs.meterUnderRegistrationUncertainty);
    for (const NumberKey& key : SystemKeys)
        root[key.key] = numberJson(inputs.*key.member);
    root["currency"] = inputs.currency;
    root["country"] = inputs.country == BalanceCountry::Developing ? "developing" : "developed";
    // Indented by two blanks. With the replace handler, bytes in a text that are not UTF-8 become
    // replacement characters, where the default handler would throw and stop the save.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void saveWaterBalanceFile(const WaterBalanceInputs& inputs, const std::filesystem::path& fileName) {
    // Checked before the file is touched, so refused inputs leave the old file as it was.
    checkWaterBalanceInputs(inputs);
    writeFileAtomically(fileName, waterBalanceBytes(inputs));
}

} // namespace nivlaro
