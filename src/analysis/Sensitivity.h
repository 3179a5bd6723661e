#pragma once
// Monte Carlo burst sensitivity analysis of one zone: triangular draws of sixteen inputs.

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

void labelParamTable(ParamTable& table);                        // row 0 and column 0
void fillParamTable(ParamTable& table, const Project& project); // columns 1-3 from currentZone
std::string sensitivityCaption(const Project& project); // "Sensitivity Analysis - Zone: ..."

struct CurvePoint {
    double X;
    double Y;
};

struct SensitivityResult {
    int valid = 0;                   // N
    int scale = 5;                   // S
    std::vector<CurvePoint> curve;   // empty when no trial was valid
    std::optional<std::string> mean; // realToText(1, ...); none when no trial was valid
    std::optional<std::string> stdDev;
    std::vector<double> trialBursts;       // each valid trial's count, in trial order
    std::vector<double> trialDailyLeakage; // m3/day a valid trial; empty without a pressure source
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
    SensitivityResult runTrials(double zoneESPB, const std::function<void(int)>& progress = {});

private:
    const ParamTable& table_;
    RandomGenerator& random_;
};

} // namespace nivlaro
