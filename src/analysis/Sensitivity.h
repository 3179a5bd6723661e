#pragma once
// Monte Carlo burst sensitivity analysis of one zone: triangular draws of sixteen inputs.

#include "model/Project.h"
#include "model/uGlobals.h"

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
    explicit RandomGenerator(std::uint32_t state) : State(state) {}
    std::uint32_t Next(std::uint32_t range);
    static std::uint32_t SeedFromClock();
    std::uint32_t State;
};

inline constexpr int ParamRows = 17; // heading row + 16 inputs
inline constexpr int ParamColumns = 4;
inline constexpr int TrialCount = 50000;
inline constexpr int ProgressEvery = 5000;

// The parameter table as the window's grid holds it: text cells, [row][column].
using ParamTable = std::array<std::array<std::string, ParamColumns>, ParamRows>;

void LabelParamTable(ParamTable& table);                        // row 0 and column 0
void FillParamTable(ParamTable& table, const Project& project); // columns 1-3 from CurrentZone
std::string SensitivityCaption(const Project& project); // "Sensitivity Analysis - Zone: ..."

struct CurvePoint {
    double X;
    double Y;
};

struct SensitivityResult {
    int Valid = 0;                   // N
    int Scale = 5;                   // S
    std::vector<CurvePoint> Curve;   // empty when no trial was valid
    std::optional<std::string> Mean; // RealToText(1, ...); none when no trial was valid
    std::optional<std::string> StdDev;
};

// Strict cell reader: raises "'%s' is not a valid floating point value".
double ReadCell(const std::string& text);

class SensitivityEngine {
public:
    SensitivityEngine(const ParamTable& table, RandomGenerator& random);
    // One random draw of the input of a row (1..16).
    Extended Z(int row);
    // One run of all trials for a zone whose stored ESPB is zoneESPB. progress(position) is
    // called every 5,000 trials with 10, 20, ... 100. Conversion errors and overflows end the run.
    SensitivityResult CalcValues(double zoneESPB, const std::function<void(int)>& progress = {});

private:
    const ParamTable& table_;
    RandomGenerator& random_;
};

} // namespace nivlaro
