/*
 * Converts between a balance's typed inputs and the texts of an entry form, which are held in a
 * map from field key to text. The Members table links most keys to the matching fields, and
 * balanceFormTexts and balanceFromForm both walk it, so writing and reading agree on the keys.
 * formKey builds those same keys from the form's rows, and formMessage goes the other way, from a
 * key back to the caption the user sees. Unreadable entries are reported by throwing
 * BalanceInputError with the key of the field concerned.
 */
#include "analysis/WaterBalanceForm.h"

#include "files/WaterBalanceFile.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace nivlaro {

namespace {

// Stands in a volume's box in place of a number; writing and reading must use the same word, and
// it is compared exactly.
constexpr const char* DefaultText = "default";

// Ties a key to one field of the inputs. Exactly one of the three pointers is set, and the loops
// treat an entry with neither metered nor stated as a number, so number must then be valid.
struct MemberOf {
    const char* key;
    MeteredVolume WaterBalanceInputs::*metered = nullptr;
    StatedVolume WaterBalanceInputs::*stated = nullptr;
    double WaterBalanceInputs::*number = nullptr;
};

// The position of the pointer decides the kind of field, so the nullptr placeholders matter. The
// meters' under-registration has no entry because its percentage and uncertainty are two separate
// numbers in the inputs; both conversions handle it after the loop.
constexpr MemberOf Members[] = {
    {"ownSources", &WaterBalanceInputs::ownSources},
    {"imported", &WaterBalanceInputs::imported},
    {"exported", &WaterBalanceInputs::exported},
    {"billedMetered", nullptr, &WaterBalanceInputs::billedMetered},
    {"billedUnmetered", nullptr, &WaterBalanceInputs::billedUnmetered},
    {"unbilledMetered", nullptr, &WaterBalanceInputs::unbilledMetered},
    {"unbilledUnmetered", nullptr, &WaterBalanceInputs::unbilledUnmetered},
    {"unauthorized", nullptr, &WaterBalanceInputs::unauthorized},
    {"dataHandlingErrors", nullptr, &WaterBalanceInputs::dataHandlingErrors},
    {"mainsLength", nullptr, nullptr, &WaterBalanceInputs::mainsLength},
    {"connections", nullptr, nullptr, &WaterBalanceInputs::connections},
    {"privatePipeLength", nullptr, nullptr, &WaterBalanceInputs::privatePipeLength},
    {"averagePressure", nullptr, nullptr, &WaterBalanceInputs::averagePressure},
    {"pressurizedPercent", nullptr, nullptr, &WaterBalanceInputs::pressurizedPercent},
    {"retailCost", nullptr, nullptr, &WaterBalanceInputs::retailCost},
    {"productionCost", nullptr, nullptr, &WaterBalanceInputs::productionCost},
};

// The shortest text that reads back as value, never in exponent form: a box shows 700000,
// not 7e+05.
std::string numberText(double value) {
    // Fixed notation can need over 300 characters for very large or very small doubles, which 400
    // leaves room for, so the result's error code needs no test.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// Tells three cases apart: a key that is absent gives the fallback, a blank text gives 0, and
// anything else has to be a number from end to end. Clearing a box therefore sets 0 and does not
// bring back the earlier value.
double parseNumber(const BalanceFormTexts& texts, const std::string& key, double fallback) {
    const auto found = texts.find(key);
    if (found == texts.end())
        return fallback;
    std::string_view text = found->second;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Checking the end pointer refuses trailing text such as "12 km" or "12,5", of which
    // from_chars would read just the 12. It also accepts "inf" and "nan" as numbers, hence the
    // test for finite values.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        throw BalanceInputError(key, "'" + std::string(text) + "' is not a number");
    return value;
}

// Gives the text as entered, without trimming; an empty text that is present wins over the
// fallback.
std::string textOr(const BalanceFormTexts& texts, const std::string& key,
                   const std::string& fallback) {
    const auto found = texts.find(key);
    return found == texts.end() ? fallback : found->second;
}

} // namespace

// Built on the first call and kept, so the returned reference stays valid. The keys must be
// spelled as in Members, since formKey and formMessage depend on them. The default shares are
// written out in the hints, so a change of the constants has to be made there as well.
const std::vector<BalanceFormRow>& balanceFormRows() {
    static const std::vector<BalanceFormRow> rows = {
        {"System input", "ownSources", "Own sources", "m\u00b3",
         "Water put into supply from the utility's own works, as its bulk meters read it", true,
         true},
        {"System input", "imported", "Water imported", "m\u00b3",
         "Bought from other systems, as the bulk meters at the boundary read it", true, true},
        {"System input", "exported", "Water exported", "m\u00b3",
         "Sold to other systems across the boundary", true, true},
        {"Authorized consumption", "billedMetered", "Billed metered", "m\u00b3",
         "Customers' metered consumption from the billing system, over the period", true},
        {"Authorized consumption", "billedUnmetered", "Billed unmetered", "m\u00b3",
         "Consumption billed at flat rates, estimated", true},
        {"Authorized consumption", "unbilledMetered", "Unbilled metered", "m\u00b3",
         "Metered use that is not billed: the utility's own sites, public buildings", true},
        {"Authorized consumption", "unbilledUnmetered", "Unbilled unmetered", "m\u00b3",
         "Fire fighting, mains flushing, street cleaning; the default is 1.25 % of the system "
         "input",
         true, false, true},
        {"Apparent losses", "unauthorized", "Unauthorized consumption", "m\u00b3",
         "Illegal connections and theft; the default is 0.25 % of the system input", true, false,
         true},
        {"Apparent losses", "meterUnderRegistration", "Customer meter under-registration", "%",
         "The share of what passes that customer meters miss, from meter tests", true},
        {"Apparent losses", "dataHandlingErrors", "Data handling errors", "m\u00b3",
         "Volumes lost between meter reading and billing", true},
        {"System", "mainsLength", "Mains length", "km", "Length of mains in the system"},
        {"System", "connections", "Service connections", "",
         "Number of service connections in the system"},
        {"System", "privatePipeLength", "Private pipe length", "m per connection",
         "Average length from the property line to the customer meter"},
        {"System", "averagePressure", "Average pressure", "m",
         "Average operating pressure over the period"},
        {"System", "pressurizedPercent", "Time pressurized", "%",
         "Share of the period the system is under pressure (100 for a continuous supply)"},
        {"Costs", "retailCost", "Retail cost", "per m\u00b3",
         "Customer tariff: the value of apparent losses"},
        {"Costs", "productionCost", "Production cost", "per m\u00b3",
         "Variable cost of producing and supplying: the value of real losses and unbilled use"},
    };
    return rows;
}

// Gives the map key for one box of a row: "ownSources" becomes "ownSources.volume",
// "meterUnderRegistration" becomes "meterUnderRegistration.percent", and a row without an
// uncertainty, such as "mainsLength", keeps its bare key.
std::string formKey(const BalanceFormRow& row, FormPart part) {
    std::string key = row.key;
    const bool underRegistration = key == "meterUnderRegistration";
    switch (part) {
    case FormPart::Value:
        if (!row.hasUncertainty)
            return key;
        return key + (underRegistration ? ".percent" : ".volume");
    case FormPart::Uncertainty:
        return key + ".uncertainty";
    case FormPart::MeterError:
        return key + ".meterError";
    }
    return key;
}

// Tells only "unauthorized" apart; any other row gets the share for unbilled unmetered
// consumption, so it makes sense just for the rows that offer a default.
std::string defaultCaption(const BalanceFormRow& row) {
    const double percent = std::string(row.key) == "unauthorized" ? DefaultUnauthorizedPercent
                                                                  : DefaultUnbilledUnmeteredPercent;
    return "Default: " + numberText(percent) + " % of the system input";
}

BalanceFormTexts balanceFormTexts(const WaterBalanceInputs& inputs) {
    BalanceFormTexts texts;
    texts["name"] = inputs.name;
    texts["start"] = inputs.start;
    texts["days"] = std::to_string(inputs.days);
    texts["currency"] = inputs.currency;
    texts["country"] = inputs.country == BalanceCountry::Developing ? "developing" : "developed";
    for (const MemberOf& member : Members) {
        const std::string key = member.key;
        if (member.metered) {
            const MeteredVolume& volume = inputs.*member.metered;
            texts[key + ".volume"] = numberText(volume.volume);
            texts[key + ".uncertainty"] = numberText(volume.uncertainty);
            texts[key + ".meterError"] = numberText(volume.meterError);
        } else if (member.stated) {
            const StatedVolume& volume = inputs.*member.stated;
            // A default volume is shown as the word alone; the number stored beside it does not
            // reach the form.
            texts[key + ".volume"] = volume.isDefault ? DefaultText : numberText(volume.volume);
            texts[key + ".uncertainty"] = numberText(volume.uncertainty);
        } else {
            texts[key] = numberText(inputs.*member.number);
        }
    }
    texts["meterUnderRegistration.percent"] = numberText(inputs.meterUnderRegistration);
    texts["meterUnderRegistration.uncertainty"] =
        numberText(inputs.meterUnderRegistrationUncertainty);
    return texts;
}

// Works on its own copy of base, so numbers without an entry keep their earlier value and an
// exception leaves no half-filled result with the caller.
WaterBalanceInputs balanceFromForm(const BalanceFormTexts& texts, WaterBalanceInputs base) {
    WaterBalanceInputs inputs = std::move(base);
    inputs.name = textOr(texts, "name", inputs.name);
    inputs.start = textOr(texts, "start", inputs.start);
    inputs.currency = textOr(texts, "currency", inputs.currency);
    const std::string country = textOr(texts, "country", "");
    // A blank or absent country keeps the one from base; any text other than "developing" counts
    // as developed.
    if (!country.empty())
        inputs.country =
            country == "developing" ? BalanceCountry::Developing : BalanceCountry::Developed;
    // Read as a double so that 30.5 meets the message about whole numbers instead of being cut to
    // 30. A blank box reads as 0 and is refused by the lower limit. The range is tested before the
    // cast, so the value fits an int.
    const double days = parseNumber(texts, "days", inputs.days);
    if (days != std::trunc(days) || days < 1 || days > MaximumBalanceDays)
        throw BalanceInputError("days", "must be a whole number from 1 to " +
                                            std::to_string(MaximumBalanceDays));
    inputs.days = static_cast<int>(days);
    for (const MemberOf& member : Members) {
        const std::string key = member.key;
        if (member.metered) {
            MeteredVolume& volume = inputs.*member.metered;
            volume.volume = parseNumber(texts, key + ".volume", volume.volume);
            volume.uncertainty = parseNumber(texts, key + ".uncertainty", volume.uncertainty);
            volume.meterError = parseNumber(texts, key + ".meterError", volume.meterError);
        } else if (member.stated) {
            StatedVolume& volume = inputs.*member.stated;
            // The word has to be recognised before parsing, because parseNumber would refuse it as
            // not a number. With the default chosen, the volume from base is left in place.
            volume.isDefault = textOr(texts, key + ".volume", "") == DefaultText;
            if (!volume.isDefault)
                volume.volume = parseNumber(texts, key + ".volume", volume.volume);
            volume.uncertainty = parseNumber(texts, key + ".uncertainty", volume.uncertainty);
        } else {
            inputs.*member.number = parseNumber(texts, key, inputs.*member.number);
        }
    }
    inputs.meterUnderRegistration =
        parseNumber(texts, "meterUnderRegistration.percent", inputs.meterUnderRegistration);
    inputs.meterUnderRegistrationUncertainty = parseNumber(
        texts, "meterUnderRegistration.uncertainty", inputs.meterUnderRegistrationUncertainty);
    // Runs last because it is given the whole balance, with every field already read.
    checkWaterBalanceInputs(inputs);
    return inputs;
}

// Splits the key at its first dot: "ownSources.meterError" gives the row "ownSources" and the part
// "meterError", so the message starts with "Own sources meter error (%): ". The parts "volume" and
// "percent" add nothing to the caption.
std::string formMessage(const std::string& key, const std::string& reason) {
    const std::string object = key.substr(0, key.find('.'));
    const std::string part =
        key.find('.') == std::string::npos ? "" : key.substr(key.find('.') + 1);
    // A key that matches no row and is neither "start" nor "days" is shown as it is, so the
    // message still says which field it concerns.
    std::string caption = key;
    if (key == "start")
        caption = "First day";
    else if (key == "days")
        caption = "Days";
    for (const BalanceFormRow& row : balanceFormRows())
        if (object == row.key) {
            caption = row.caption;
            if (part == "uncertainty")
                caption += " \u00b1 %";
            else if (part == "meterError")
                caption += " meter error (%)";
        }
    return caption + ": " + reason;
}

} // namespace nivlaro
