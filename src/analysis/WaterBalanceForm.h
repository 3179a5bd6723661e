#pragma once
// The water balance window's form as texts: its rows with their captions and hints, the texts
// a balance fills the boxes with, and the balance the typed texts make, each refusal naming
// the box.

#include "model/WaterBalanceInputs.h"

#include <map>
#include <string>
#include <vector>

namespace nivlaro {

// One row of the form: a volume (or percentage or figure) with, where it has them, its
// ± % box, its bulk meter's error and the choice of the standard default.
struct BalanceFormRow {
    const char* group;
    const char* key; // the file's key; the row's boxes are key.volume, key.uncertainty, ...
    const char* caption;
    const char* unit;
    const char* hint;
    bool hasUncertainty = false;
    bool hasMeterError = false;
    bool mayBeDefault = false;
};

// In the form's order; the text boxes' keys are formKey(row, part).
const std::vector<BalanceFormRow>& balanceFormRows();

enum class FormPart { Value, Uncertainty, MeterError };
// "ownSources.volume", "meterUnderRegistration.percent", "mainsLength", ...
std::string formKey(const BalanceFormRow& row, FormPart part);
// What the default check box of a row says ("Default: 1.25 % of the system input").
std::string defaultCaption(const BalanceFormRow& row);

// The texts that stand in the boxes: every number as its shortest exact text, a default
// volume as "default"; "name", "start" (YYYY-MM-DD), "days", "currency" and "country"
// ("developed" or "developing") too.
using BalanceFormTexts = std::map<std::string, std::string>;
BalanceFormTexts balanceFormTexts(const WaterBalanceInputs& inputs);

// The balance of the texts: base with every field the texts hold replaced, then checked as a
// file is. An empty box counts as 0. Raises BalanceInputError with the box's key and why.
WaterBalanceInputs balanceFromForm(const BalanceFormTexts& texts, WaterBalanceInputs base);

// A refusal as the window says it: the box's caption, a colon and why.
std::string formMessage(const std::string& key, const std::string& reason);

} // namespace nivlaro
