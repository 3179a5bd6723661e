#pragma once
// The water balance as lines of label, value and range, in the order and the texts that the
// tool prints, the window shows and the exports write.

#include "analysis/LeagueTable.h"
#include "analysis/WaterBalance.h"
#include "files/TableExport.h"

#include <string>
#include <vector>

namespace nivlaro {

struct BalanceLine {
    std::string label;
    std::string value;      // empty where there is none
    std::string range;      // "± 23610", "1.70–2.06", a reason, or empty
    int decimals = -1;      // the value's shown decimals; -1 for a text
    bool rangeless = false; // written without a range field while the range is empty
};

// A number as the balance shows it: realToText's text, never "-0".
std::string balanceNumberText(int decimals, double value);
// "± 23610" with the value's decimals.
std::string balanceRangeText(int decimals, double range);
// "+12.5" / "-3.0": a signed figure; 0 has no sign.
std::string signedText(int decimals, double value);

// A volume's line: no decimals, its range as "± R", its reason where it has no value.
BalanceLine volumeLine(std::string label, const BalanceFigure& figure);

// The sixteen lines of the balance, from "System input volume (m³)" to "Performance band".
std::vector<BalanceLine> balanceLines(const WaterBalanceInputs& inputs,
                                      const WaterBalanceFigures& figures);

// The indicators in one line under the diagram: "ILI 1.88 (1.70–2.06), band A; non-revenue
// water 28.0 % of the system input; real losses 135 l/connection/day"; a part without its
// figure is left out.
std::string balanceSummary(const std::vector<BalanceLine>& lines);

// The lines joined: label, value and range tab-separated with "\n", or RFC 4180 CSV with
// CR LF; no header line.
std::string balanceText(const std::vector<BalanceLine>& lines, SummaryFormat format);

// The lines as a sheet headed "Figure", "Value", "95 % range".
ExportTable balanceExport(const std::vector<BalanceLine>& lines, const std::string& sheetName);

} // namespace nivlaro
