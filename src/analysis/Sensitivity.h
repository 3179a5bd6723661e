#pragma once
// Monte Carlo burst sensitivity analysis of one zone: triangular draws of sixteen inputs.

#include "analysis/DailyLeakage.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/Project.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nivlaro {

// The program's one generator: s = s * 134775813 + 1, draw = high 32 bits of s * range.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t state) : state(state) {}
    std::uint32_t next(std::uint32_t range);
    static std::uint32_t seedFromClock();
    std::uint32_t state;
};

inline constexpr int ParamRows = 17; // heading row + 16 inputs
inline constexpr int ParamColumns = 4;
inline constexpr int TrialCount = 50000;
inline constexpr int ProgressEvery = 5000;

// The parameter table as the window's grid holds it: text cells, [row][column].
using ParamTable = std::array<std::array<std::string, ParamColumns>, ParamRows>;

struct LoggedSpread;

void labelParamTable(ParamTable& table); // row 0 and column 0
// Columns 1-3 from currentZone: Min and Max 20 % either side of each value, except "Measured
// Min NF" when measuredFlowSpread is given (the spread of the logged nights ending on the row).
void fillParamTable(ParamTable& table, const Project& project,
                    const LoggedSpread* measuredFlowSpread = nullptr);
std::string sensitivityCaption(const Project& project); // "Sensitivity Analysis - Zone: ..."

struct CurvePoint {
    double x;
    double y;
};

struct SensitivityResult {
    int valid = 0;                   // N
    int scale = 5;                   // S
    std::vector<CurvePoint> curve;   // empty when no trial was valid
    std::optional<std::string> mean; // realToText(1, ...); none when no trial was valid
    std::optional<std::string> stdDev;
    // Every valid trial's burst count, in trial order (for the percentiles).
    std::vector<double> burstCounts;
    // Each valid trial's daily leakage, m3/day, in trial order; empty unless the run was given
    // the row's Night-Day Factors.
    std::vector<double> dailyLeakages;
};

// Strict cell reader: raises "'%s' is not a valid floating point value".
double readCell(const std::string& text);

class SensitivityEngine {
public:
    SensitivityEngine(const ParamTable& table, RandomGenerator& random);
    // One random draw of the input of a row (1..16).
    Extended Z(int row);
    // One run of all trials for a zone whose stored ESPB is zoneESPB. progress(position) is
    // called every 5,000 trials with 10, 20, ... 100. Conversion errors and overflows end the run.
    // The trials are spread over the available processors (or `count` threads; 1 makes them
    // one after the other on the calling thread) with the same results; progress is always
    // called on the calling thread, in trial order.
    SensitivityResult runTrials(double zoneESPB, const std::function<void(int)>& progress = {});
    void setWorkers(unsigned count) { workers_ = count; }
    // With the row's factors, each trial is carried through to its daily leakage as well.
    void setNightDayFactors(const std::optional<NightDayFactors>& factors) { factors_ = factors; }

private:
    unsigned workers_ = 0; // 0: as many as there are processors
    const ParamTable& table_;
    RandomGenerator& random_;
    std::optional<NightDayFactors> factors_;
};

} // namespace nivlaro
