/*
 * Turns the growth of a zone's night flow into a yearly rate, weighs the cost of a survey against
 * the value of the water lost between surveys, and formats the money and time figures, without
 * keeping any state.
 */
#include "analysis/SurveyInterval.h"

#include "analysis/LeagueTable.h"
#include "model/NumberText.h"

#include <cmath>

namespace nivlaro {

RiseRate riseRate(double nightFlowPerMonth, double burstsFactor, double mainsLength) {
    RiseRate rate;
    rate.nightFlowPerMonth = nightFlowPerMonth;
    rate.dailyPerYear = nightFlowPerMonth * burstsFactor * MonthsPerYear;
    // Without a positive length the rate per km stays unset, which also avoids dividing by 0.
    if (mainsLength > 0)
        rate.perKmPerYear = rate.dailyPerYear / mainsLength;
    return rate;
}

SurveyEconomics surveyEconomics(std::optional<double> dailyPerYear,
                                std::optional<double> surveyCost, std::optional<double> waterCost) {
    SurveyEconomics economics;
    // Written as "not above 0" so that a NaN is refused too and never reaches the square root.
    if (!dailyPerYear || !(*dailyPerYear > 0))
        economics.reason = NoRiseText;
    else if (!surveyCost || !(*surveyCost > 0))
        economics.reason = SurveyCostNotSetText;
    else if (!waterCost || !(*waterCost > 0))
        economics.reason = WaterCostNotSetText;
    if (!economics.reason.empty())
        return economics;
    // With a survey cost of 3650, water at 0.5 and a rise of 10, years = sqrt(7300 / 1825) = 2: 24
    // months, a budget of 1825 a year and 3650 m3 a year lost, which is also worth 1825.
    const double years = std::sqrt(2 * *surveyCost / (DaysPerYear * *waterCost * *dailyPerYear));
    economics.intervalMonths = years * MonthsPerYear;
    economics.yearlyBudget = *surveyCost / years;
    economics.unreportedLeakage = *dailyPerYear * years / 2 * DaysPerYear;
    return economics;
}

double dailyValue(double excessNightFlow, double burstsFactor, double waterCost) {
    return excessNightFlow * burstsFactor * waterCost;
}

std::string moneyText(double amount, const std::string& currency) {
    std::string text = realToText(0, amount);
    if (!currency.empty())
        text += ' ' + currency;
    return text;
}

double monthsBetween(double fromDay, double toDay) {
    return (toDay - fromDay) / DaysPerMonth;
}

} // namespace nivlaro
