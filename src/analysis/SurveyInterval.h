#pragma once
// Where to send the leak detection crews: how fast a zone's unreported leakage grows, how often
// surveying it pays (the interval that minimises the yearly cost of surveys plus lost water),
// the budget that interval takes and the leakage it leaves on average.

#include <optional>
#include <string>

namespace nivlaro {

inline constexpr double MonthsPerYear = 12.0;
inline constexpr double DaysPerYear = 365.0;

// The growth of unreported leakage, from the slope of the excess night flow.
struct RiseRate {
    double nightFlowPerMonth = 0.0;     // m3/hr per month
    double dailyPerYear = 0.0;          // RR: m3/day per year
    std::optional<double> perKmPerYear; // m3/km/day per year; none without a mains length
};

// slope in m3/hr per month; burstsFactor is the Night-Day Factor of the bursts (hours/day),
// mainsLength in km.
RiseRate riseRate(double nightFlowPerMonth, double burstsFactor, double mainsLength);

// The economic survey interval; the figures are set together, or none and the reason.
struct SurveyEconomics {
    std::optional<double> intervalMonths;    // T
    std::optional<double> yearlyBudget;      // CI / T, T in years
    std::optional<double> unreportedLeakage; // RR x T / 2 x 365, m3/year
    std::string reason;                      // why there are none; empty when set
};

inline constexpr const char* NoRiseText = "no rise";
inline constexpr const char* SurveyCostNotSetText = "survey cost not set";
inline constexpr const char* WaterCostNotSetText = "water cost not set";

// T = sqrt(2 CI / (365 CV RR)) years. A rate of none or at most 0 is "no rise"; a missing cost
// gives its own reason, the survey's first. A cost of 0 counts as not set: free surveys would be
// worth doing every night and free water never, and neither is an interval to plan by.
SurveyEconomics surveyEconomics(std::optional<double> dailyPerYear,
                                std::optional<double> surveyCost, std::optional<double> waterCost);

// The value of a night flow over a day: m3/hr x the bursts' Night-Day Factor x the cost of a m3.
double dailyValue(double excessNightFlow, double burstsFactor, double waterCost);

// A sum of money as shown: 0 decimals, then the currency's text where there is one ("1351 GBP").
std::string moneyText(double amount, const std::string& currency);

// Whole months and their part between two day numbers (30.4375 days a month).
double monthsBetween(double fromDay, double toDay);

} // namespace nivlaro
