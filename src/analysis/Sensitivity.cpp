#include "analysis/Sensitivity.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace nivlaro {

namespace {

// Labels and decimals of the sixteen input rows (row 0 holds the headings).
constexpr std::array<const char*, ParamRows> RowLabels = {"Variables",
                                                          "Mains Loss Coeff.",
                                                          "Conn. Loss Coeff.",
                                                          "Prop. Loss Coeff.",
                                                          "Background PCF",
                                                          "Burst PCF",
                                                          "Population",
                                                          "% Pop. Active",
                                                          "Unit Night Use",
                                                          "Unit ESPB",
                                                          "AZNP",
                                                          "Measured Min NF",
                                                          "Mains Length",
                                                          "No. Connections",
                                                          "No. Properties",
                                                          "Unmetered Use",
                                                          "Metered Use"};
constexpr std::array<const char*, ParamColumns> Headings = {"Variables", "Min", "Best Est.", "Max"};
constexpr std::array<int, ParamRows> RowDecimals = {0, 1, 1, 1, 1, 2, 0, 1, 1,
                                                    2, 1, 1, 2, 0, 0, 2, 2};

// The seventeen draws of one trial, by row, in the order the trial makes them.
constexpr int DrawsPerTrial = 17;
constexpr std::array<int, DrawsPerTrial> DrawOrder = {10, 4, 12, 1,  13, 2,  14, 3, 6,
                                                      7,  8, 15, 16, 11, 10, 5,  9};

constexpr std::uint32_t DrawRange = 10000;
constexpr int BinCount = 101;

// One row's triangular distribution, with the products that do not depend on the draw worked
// out once. The products are the left-hand parts of the formulas as they are evaluated, so
// the offsets come out bit for bit as if computed in full at every draw.
struct Triangle {
    double A = 0, B = 0;
    double D2 = 0;
    bool flat = true;   // range narrower than 1e-10: always the Best Est.
    Extended ratio = 0; // d1 / d2
    Extended lower = 0; // d1 * d2
    Extended upper = 0; // (d2 - d1) * d2
};

Triangle makeTriangle(double a, double b, double c) {
    Triangle t;
    t.A = a;
    t.B = b;
    const double d1 = b - a;
    const double d2 = c - a;
    if (std::isinf(d1) || std::isinf(d2))
        throw MathError(MathFault::Overflow);
    t.D2 = d2;
    t.flat = d2 < 1e-10;
    if (!t.flat) {
        t.ratio = static_cast<Extended>(d1) / d2;
        t.lower = static_cast<Extended>(d1) * d2;
        t.upper = (static_cast<Extended>(d2) - d1) * d2;
    }
    return t;
}

double drawU(RandomGenerator& random) {
    return static_cast<double>(random.next(DrawRange)) / DrawRange;
}

// The offset from Min for a non-flat row, rounded to a double; a failing offset counts as 0.
double offsetOf(const Triangle& t, double u) {
    Extended o;
    if (t.ratio > u)
        o = std::sqrt(t.lower * u);
    else
        o = t.D2 - std::sqrt(t.upper * (1 - static_cast<Extended>(u)));
    if (std::fabs(o) <= std::numeric_limits<double>::max()) // false for NaN too
        return static_cast<double>(o);
    return 0.0;
}

Extended value(const Triangle& t, double u) {
    return t.flat ? static_cast<Extended>(t.B) : static_cast<Extended>(t.A) + offsetOf(t, u);
}

// A row's value for each of the 10000 possible draws. A draw has only 10000 outcomes, so
// the run looks its offsets up instead of working them out 850,000 times.
class RowDraws {
public:
    RowDraws() = default;
    RowDraws(const Triangle& t, const std::vector<double>& u) : flat_(t.flat), a_(t.A), b_(t.B) {
        if (!flat_) {
            offsets_.resize(DrawRange);
            for (std::uint32_t r = 0; r < DrawRange; ++r)
                offsets_[r] = offsetOf(t, u[r]);
        }
    }
    Extended operator[](std::uint32_t r) const {
        return flat_ ? static_cast<Extended>(b_) : static_cast<Extended>(a_) + offsets_[r];
    }
    void prefetch(std::uint32_t r) const {
        if (!flat_)
            __builtin_prefetch(&offsets_[r]);
    }

private:
    bool flat_ = true;
    double a_ = 0, b_ = 0;
    std::vector<double> offsets_;
};

struct Cells {
    double A, B, C;
};

Cells ReadRow(const ParamTable& table, int row) {
    const double a = readCell(table[row][1]);
    const double b = readCell(table[row][2]);
    const double c = readCell(table[row][3]);
    return {a, b, c};
}

[[noreturn]] void Overflow() {
    throw MathError(MathFault::Overflow);
}

Extended checkOverflow(Extended x) {
    if (std::fabs(x) > std::numeric_limits<Extended>::max())
        Overflow();
    return x;
}

// The pressure ratio AZNP / 50 of each possible draw of the AZNP row, with the powers of
// each ratio, so that the logarithm of a ratio is taken once for the whole run.
class PressureCorrections {
public:
    explicit PressureCorrections(const RowDraws& aznp) {
        powers_.reserve(DrawRange);
        for (std::uint32_t r = 0; r < DrawRange; ++r)
            powers_.emplace_back(aznp[r] / 50);
    }
    // Power(ratio of draw r, y). Its division by zero and invalid operation fail the trial;
    // an overflow ends the run.
    Extended correction(std::uint32_t r, Extended y, bool& failed) {
        Extended result;
        MathFault fault;
        if (powers_[r].tryPower(y, result, fault)) [[likely]]
            return result;
        if (fault == MathFault::Overflow)
            Overflow();
        failed = true;
        return 0;
    }
    void prefetch(std::uint32_t r) const { __builtin_prefetch(&powers_[r]); }

private:
    std::vector<PowersOf> powers_;
};

// Rounds half to even into a 32-bit integer; a value that does not fit fails the trial.
bool roundToInt32(Extended x, std::int32_t& out) {
    if (!(std::fabs(x) < 4294967296.0L))
        return false;
    const Extended r = roundToWhole(x);
    if (r < -2147483648.0L || r > 2147483647.0L)
        return false;
    // Through a double, which holds r exactly: converting an 80-bit value to an integer
    // switches the x87 rounding mode, which costs more than the whole trial's arithmetic.
    out = static_cast<std::int32_t>(static_cast<double>(r));
    return true;
}

std::int64_t roundHalfEven(Extended x) {
    if (!std::isfinite(x) || std::fabs(x) >= 9223372036854775808.0L)
        throw MathError(MathFault::InvalidOperation);
    return static_cast<std::int64_t>(std::nearbyint(x));
}

struct RunTables {
    std::vector<RowDraws> rows; // indexed by row; row 0 unused
    PressureCorrections pressure;
};

// One trial on the drawn inputs; false when it failed. Draws stop where the trial fails.
// The trial's seventeen draws are made up front, so that their table entries are fetched
// together; a trial that fails leaves the generator where its last draw left it.
bool runTrial(RunTables& tables, RandomGenerator& random, Extended& t) {
    const auto& rows = tables.rows;
    std::array<std::uint32_t, DrawsPerTrial> r;
    std::array<std::uint32_t, DrawsPerTrial> state;
    RandomGenerator ahead = random;
    for (int k = 0; k < DrawsPerTrial; ++k) {
        r[k] = ahead.next(DrawRange);
        state[k] = ahead.state;
        if (DrawOrder[k] == 10)
            tables.pressure.prefetch(r[k]);
        else
            rows[DrawOrder[k]].prefetch(r[k]);
    }
    int k = 0;
    auto draw = [&](const RowDraws& row) { return row[r[k++]]; };

    bool failed = false;
    const std::uint32_t a1 = r[k++];
    const Extended nb = draw(rows[4]);
    const Extended cb = tables.pressure.correction(a1, nb, failed);
    if (failed) {
        random.state = state[k - 1];
        return false;
    }

    const Extended l = draw(rows[12]);
    const Extended km = draw(rows[1]);
    const Extended nc = draw(rows[13]);
    const Extended kc = draw(rows[2]);
    const Extended np = draw(rows[14]);
    const Extended kp = draw(rows[3]);
    const Extended bl = checkOverflow(cb * (l * km / 1000 + nc * kc / 1000 + np * kp / 1000));

    const Extended p = draw(rows[6]);
    const Extended a = draw(rows[7]);
    const Extended u = draw(rows[8]);
    const Extended qu = draw(rows[15]);
    const Extended qm = draw(rows[16]);
    const Extended nnu = p * a / 100 * u / 1000 + qu + qm;

    const Extended enf = checkOverflow(nnu + bl);
    const Extended m = draw(rows[11]);
    const Extended x = checkOverflow(m - enf);

    const std::uint32_t a2 = r[k++];
    const Extended nx = draw(rows[5]);
    const Extended cx = tables.pressure.correction(a2, nx, failed);
    random.state = failed ? state[k - 1] : state[DrawsPerTrial - 1];
    if (failed)
        return false;

    const Extended e = draw(rows[9]);
    const Extended denominator = checkOverflow(cx * e);
    if (denominator == 0)
        return false; // division by zero, or 0 / 0
    t = checkOverflow(x / denominator);
    return true;
}

} // namespace

std::uint32_t RandomGenerator::next(std::uint32_t range) {
    state = state * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * range) >> 32);
}

std::uint32_t RandomGenerator::seedFromClock() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks));
}

void labelParamTable(ParamTable& table) {
    for (int column = 0; column < ParamColumns; ++column)
        table[0][column] = Headings[column];
    for (int row = 1; row < ParamRows; ++row)
        table[row][0] = RowLabels[row];
}

void fillParamTable(ParamTable& table, const Project& project) {
    static const ZoneRecord blank;
    const ZoneRecord* current = project.current();
    const ZoneRecord& zone = current ? *current : blank;
    const ZoneConstants& c = project.constants;

    double unmetered = 0.0;
    for (const UnmeteredUser& entry : zone.unmeteredUsers)
        unmetered = toDouble(unmetered + static_cast<Extended>(entry.use) / 1000 * entry.count);
    double metered = 0.0;
    for (const MeteredUser& entry : zone.meteredUsers)
        metered = toDouble(static_cast<Extended>(metered) + entry.use);

    const std::array<double, ParamRows> best = {0.0,
                                                c.mainsLosses,
                                                c.connectionLosses,
                                                c.propertyLosses,
                                                c.backgroundPressureFactor,
                                                c.burstPressureFactor,
                                                static_cast<double>(zone.population),
                                                c.activePopulation,
                                                c.unitNightUse,
                                                c.burstsPerUnit,
                                                zone.averageZoneNightPressure,
                                                zone.measuredMinimumNightFlow,
                                                zone.mainsLength,
                                                static_cast<double>(zone.connections),
                                                static_cast<double>(zone.properties),
                                                unmetered,
                                                metered};
    constexpr double Spread = 0.2;
    for (int row = 1; row < ParamRows; ++row) {
        const double v = best[row];
        const int d = RowDecimals[row];
        table[row][1] = realToText(d, toDouble(v * (1 - static_cast<Extended>(Spread))));
        table[row][2] = realToText(d, v);
        table[row][3] = realToText(d, toDouble(v * (1 + static_cast<Extended>(Spread))));
    }
}

std::string sensitivityCaption(const Project& project) {
    const ZoneRecord* zone = project.current();
    return "Sensitivity Analysis - Zone: " + (zone ? zone->reference : std::string());
}

double readCell(const std::string& text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    while (i < n && text[i] == ' ')
        ++i;
    const std::size_t begin = i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissa = digits();
    if (i < n && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    bool valid = mantissa > 0;
    if (valid && i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        valid = digits() > 0;
    }
    const std::size_t end = i;
    while (i < n && text[i] == ' ')
        ++i;
    if (!valid || i != n)
        throw invalidFloat(text);
    // A well-formed number reads the same with the program's own reader, which also raises
    // the overflow of a value too large for a double.
    return textToReal(std::string_view(text).substr(begin, end - begin));
}

SensitivityEngine::SensitivityEngine(const ParamTable& table, RandomGenerator& random)
    : table_(table), random_(random) {}

Extended SensitivityEngine::Z(int row) {
    const Cells cells = ReadRow(table_, row);
    const double u = drawU(random_);
    return value(makeTriangle(cells.A, cells.B, cells.C), u);
}

SensitivityResult SensitivityEngine::runTrials(double zoneESPB,
                                               const std::function<void(int)>& progress) {
    SensitivityResult result;
    // The scale is an integer: a zone ESPB beyond its range cannot be binned.
    std::int64_t scale = roundHalfEven(2 * static_cast<Extended>(zoneESPB));
    if (scale < 5)
        scale = 5;
    if (scale > std::numeric_limits<std::int32_t>::max())
        throw MathError(MathFault::InvalidOperation);
    const int s = static_cast<int>(scale);
    result.scale = s;

    // The cells cannot change during a run, so each row is read once. Reading them in the
    // order of the first trial's draws, with the draws that trial would have made before a
    // faulty cell, raises the same error with the generator in the same state.
    std::array<Triangle, ParamRows> triangles{};
    std::array<bool, ParamRows> read{};
    for (int draw = 0; draw < DrawsPerTrial; ++draw) {
        const int row = DrawOrder[draw];
        if (read[row])
            continue;
        int drawsMade = draw;
        try {
            const Cells cells = ReadRow(table_, row);
            ++drawsMade; // a row's cells are read before its draw, its ranges after it
            triangles[row] = makeTriangle(cells.A, cells.B, cells.C);
        } catch (...) {
            for (int skipped = 0; skipped < drawsMade; ++skipped)
                random_.next(DrawRange);
            throw;
        }
        read[row] = true;
    }

    std::vector<double> u(DrawRange);
    for (std::uint32_t r = 0; r < DrawRange; ++r)
        u[r] = static_cast<double>(r) / DrawRange;
    std::vector<RowDraws> rows(ParamRows);
    for (int row = 1; row < ParamRows; ++row)
        rows[row] = RowDraws(triangles[row], u);
    PressureCorrections pressure(rows[10]);
    RunTables tables{std::move(rows), std::move(pressure)};

    int valid = TrialCount;
    std::array<int, BinCount> bins{};
    Extended sum = 0;
    Extended sumOfSquares = 0;
    result.trialBursts.reserve(TrialCount);

    for (int i = 1; i <= TrialCount; ++i) {
        Extended t = 0;
        std::int32_t k = 0;
        if (runTrial(tables, random_, t) && roundToInt32(checkOverflow(t * 100) / s, k)) {
            result.trialBursts.push_back(toDouble(t));
            if (k >= 0 && k <= 100) {
                ++bins[k];
                sum += t;
                sumOfSquares += t * t;
            }
        } else {
            --valid;
        }
        if (i % ProgressEvery == 0 && progress)
            progress(static_cast<int>(roundHalfEven(static_cast<Extended>(i) / TrialCount * 100)));
    }

    result.valid = valid;
    if (valid == 0)
        return result;

    int cumulative = 0;
    result.curve.reserve(BinCount - 1);
    for (int j = 1; j < BinCount; ++j) {
        cumulative += bins[j];
        const Extended x = static_cast<Extended>(s) / 100 * j;
        const Extended y = static_cast<Extended>(valid - cumulative) / valid * 100;
        result.curve.push_back({static_cast<double>(x), static_cast<double>(roundHalfEven(y))});
    }

    const Extended mean = sum / valid;
    result.mean = realToText(1, toDouble(mean));
    // One valid trial has no spread; a radicand a little below 0 by rounding counts as 0.
    double deviation = 0.0;
    if (valid > 1) {
        const Extended radicand = (sumOfSquares - valid * (mean * mean)) / (valid - 1);
        deviation = radicand > 0 ? toDouble(std::sqrt(radicand)) : 0.0;
    }
    result.stdDev = realToText(1, deviation);
    return result;
}

} // namespace nivlaro
