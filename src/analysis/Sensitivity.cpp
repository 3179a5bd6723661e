#include "analysis/Sensitivity.h"

#include "analysis/LoggedSpread.h"
#include "model/Workers.h"

#include <algorithm>
#include <atomic>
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
    double low = 0, best = 0;
    double d2 = 0;
    bool flat = true;   // range narrower than 1e-10: always the Best Est.
    Extended ratio = 0; // d1 / d2
    Extended lower = 0; // d1 * d2
    Extended upper = 0; // (d2 - d1) * d2
};

Triangle makeTriangle(double a, double b, double c) {
    Triangle t;
    t.low = a;
    t.best = b;
    const double d1 = b - a;
    const double d2 = c - a;
    if (std::isinf(d1) || std::isinf(d2))
        throw MathError(MathFault::Overflow);
    t.d2 = d2;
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
        o = t.d2 - std::sqrt(t.upper * (1 - static_cast<Extended>(u)));
    if (std::fabs(o) <= std::numeric_limits<double>::max()) // false for NaN too
        return static_cast<double>(o);
    return 0.0;
}

Extended value(const Triangle& t, double u) {
    return t.flat ? static_cast<Extended>(t.best) : static_cast<Extended>(t.low) + offsetOf(t, u);
}

// A row's value for each of the 10000 possible draws. A draw has only 10000 outcomes, so
// the run looks its offsets up instead of working them out 850,000 times.
class RowDraws {
public:
    RowDraws() = default;
    // Room for the offsets; fill works them out, a range of draws at a time.
    explicit RowDraws(const Triangle& t) : triangle_(t), flat_(t.flat), a_(t.low), b_(t.best) {
        if (!flat_)
            offsets_.resize(DrawRange);
    }
    void fill(std::uint32_t from, std::uint32_t to) {
        if (flat_)
            return;
        for (std::uint32_t r = from; r < to; ++r)
            offsets_[r] = offsetOf(triangle_, static_cast<double>(r) / DrawRange);
    }
    Extended operator[](std::uint32_t r) const {
        return flat_ ? static_cast<Extended>(b_) : static_cast<Extended>(a_) + offsets_[r];
    }
    void prefetch(std::uint32_t r) const {
        if (!flat_)
            __builtin_prefetch(&offsets_[r]);
    }

private:
    Triangle triangle_;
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
    PressureCorrections() : powers_(DrawRange, PowersOf(0)) {}
    // The ratios of a range of draws, their logarithms taken, so that threads can share them.
    void fill(const RowDraws& aznp, std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t r = from; r < to; ++r) {
            powers_[r] = PowersOf(aznp[r] / 50);
            powers_[r].prepare();
        }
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

struct TrialFlows {
    Extended background = 0; // m3/hr
    Extended excess = 0;     // m3/hr
};

struct RunTables {
    std::vector<RowDraws> rows; // indexed by row; row 0 unused
    PressureCorrections pressure;
    const NightDayFactors* factors = nullptr; // given: each trial's daily leakage is kept too
};

// One trial on the drawn inputs; false when it failed. Draws stop where the trial fails.
// The trial's seventeen draws are made up front, so that their table entries are fetched
// together; a trial that fails leaves the generator where its last draw left it. flows, when
// given, receives the trial's background losses and excess night flow.
bool runTrial(RunTables& tables, RandomGenerator& random, Extended& t,
              TrialFlows* flows = nullptr) {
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
    if (flows)
        *flows = {bl, x};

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

constexpr unsigned MaxWorkers = 16;

// The run's counts and sums, added trial by trial in trial order.
struct Tally {
    int valid = TrialCount;
    std::array<int, BinCount> bins{};
    Extended sum = 0;
    Extended sumOfSquares = 0;
    std::vector<double> bursts;   // each valid trial's value
    std::vector<double> leakages; // each valid trial's daily leakage, with the row's factors
    bool leakagesKept = false;
};

// What one trial gave, so that it can be added to the tally later, in its turn.
struct TrialOutcome {
    enum Kind : std::uint8_t { Failed, Valid, Binned };
    Extended t = 0;
    double burst = 0;   // t as a double
    double leakage = 0; // with the row's factors only
    std::int32_t k = 0;
    Kind kind = Failed;
};

// One trial, and the rounding of its value to a bin; raises what ends the run.
TrialOutcome trialOutcome(RunTables& tables, RandomGenerator& random, int s) {
    TrialOutcome outcome;
    TrialFlows flows;
    const NightDayFactors* factors = tables.factors;
    if (!runTrial(tables, random, outcome.t, factors ? &flows : nullptr) ||
        !roundToInt32(checkOverflow(outcome.t * 100) / s, outcome.k))
        return outcome;
    outcome.burst = toDouble(outcome.t);
    // Cast, not checked: a trial's daily leakage must not end a run that the burst count
    // alone would finish.
    if (factors)
        outcome.leakage = static_cast<double>(flows.background * factors->background +
                                              flows.excess * factors->bursts);
    outcome.kind = outcome.k >= 0 && outcome.k <= 100 ? TrialOutcome::Binned : TrialOutcome::Valid;
    return outcome;
}

void add(Tally& tally, const TrialOutcome& outcome) {
    if (outcome.kind == TrialOutcome::Failed) {
        --tally.valid;
        return;
    }
    tally.bursts.push_back(outcome.burst);
    if (tally.leakagesKept)
        tally.leakages.push_back(outcome.leakage);
    if (outcome.kind == TrialOutcome::Binned) {
        ++tally.bins[outcome.k];
        tally.sum += outcome.t;
        tally.sumOfSquares += outcome.t * outcome.t;
    }
}

void reportProgress(int trial, const std::function<void(int)>& progress) {
    if (trial % ProgressEvery == 0 && progress)
        progress(static_cast<int>(roundHalfEven(static_cast<Extended>(trial) / TrialCount * 100)));
}

// Share `part` of `parts` of the run's tables: the offsets of every row, then (once all rows
// are in) the pressure ratios.
void fillRows(RunTables& tables, unsigned part, unsigned parts) {
    const auto from = static_cast<std::uint32_t>(std::uint64_t{DrawRange} * part / parts);
    const auto to = static_cast<std::uint32_t>(std::uint64_t{DrawRange} * (part + 1) / parts);
    for (int row = 1; row < ParamRows; ++row)
        tables.rows[row].fill(from, to);
}
void fillPressure(RunTables& tables, unsigned part, unsigned parts) {
    const auto from = static_cast<std::uint32_t>(std::uint64_t{DrawRange} * part / parts);
    const auto to = static_cast<std::uint32_t>(std::uint64_t{DrawRange} * (part + 1) / parts);
    tables.pressure.fill(tables.rows[10], from, to);
}
void fillTables(RunTables& tables, unsigned part, unsigned parts) {
    fillRows(tables, part, parts);
    fillPressure(tables, part, parts);
}

// Trials first..TrialCount one after the other, as the run has always made them.
void runInOrder(RunTables& tables, RandomGenerator& random, int first, int s, Tally& tally,
                const std::function<void(int)>& progress) {
    for (int i = first; i <= TrialCount; ++i) {
        add(tally, trialOutcome(tables, random, s));
        reportProgress(i, progress);
    }
}

// The generator's step s -> a s + c is affine, and so is any number of steps: Steps holds
// the map of n steps, built by repeated squaring (a - 1 has no inverse modulo 2^32, so
// there is no closed form).
struct Steps {
    std::uint32_t a = 1, c = 0;
    std::uint32_t apply(std::uint32_t state) const { return a * state + c; }
    static Steps of(std::uint64_t n) {
        Steps result;
        Steps square{134775813u, 1u};
        for (; n > 0; n >>= 1) {
            if (n & 1) // result after square: a2 (a1 s + c1) + c2
                result = {square.a * result.a, square.a * result.c + square.c};
            square = {square.a * square.a, square.a * square.c + square.c};
        }
        return result;
    }
};

// One block of trials run ahead, from the state the generator would have if every trial
// before the block made all its draws. Blocks lie on lines of their own, so that a thread
// writing one does not slow a thread reading its neighbour.
struct alignas(64) Block {
    int first = 0, last = 0; // trial numbers, 1-based, inclusive
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    bool complete = false; // false when a trial raised or the run was stopped
    std::vector<TrialOutcome> outcomes;
    std::atomic<bool> done{false};

    void run(RunTables& tables, int s, const std::atomic<bool>& stop) {
        std::vector<TrialOutcome> made(static_cast<std::size_t>(last - first + 1));
        RandomGenerator random(start);
        try {
            for (int i = first; i <= last; ++i) {
                if ((i & 255) == 0 && stop.load(std::memory_order_relaxed))
                    return;
                made[static_cast<std::size_t>(i - first)] = trialOutcome(tables, random, s);
            }
        } catch (...) {
            return; // the trial is made again in order, where it raises in its turn
        }
        outcomes = std::move(made);
        end = random.state;
        complete = true;
    }
};

// The work of one spread run: table shares, then blocks of trials, each taken by whichever
// thread comes first, so that a busy processor holds up no more than its share.
class SpreadRun {
public:
    static constexpr unsigned TableShares = 20;
    static constexpr int TrialsPerBlock = 1000;

    SpreadRun(RunTables& tables, std::uint32_t state, int s)
        : tables_(tables), s_(s), blocks_(TrialCount / TrialsPerBlock) {
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            Block& block = blocks_[b];
            block.first = static_cast<int>(b) * TrialsPerBlock + 1;
            block.last = block.first + TrialsPerBlock - 1;
            const auto drawsBefore = static_cast<std::uint64_t>(block.first - 1) * DrawsPerTrial;
            block.start = Steps::of(drawsBefore).apply(state);
        }
    }

    // A worker thread's part: table shares while there are any, then, once all are in,
    // blocks while there are any.
    void work() {
        fillShares();
        while (runNextBlock()) {
        }
    }

    // The calling thread's part, which adds the blocks to the tally in trial order and makes
    // blocks itself while the next one in order is not done.
    void merge(RandomGenerator& random, Tally& tally, const std::function<void(int)>& progress) {
        fillShares();
        Block own;
        for (Block& next : blocks_) {
            while (!next.done.load(std::memory_order_acquire) && runNextBlock()) {
            }
            // A block another thread still makes (its processor may have been taken away
            // from it) is made here once more rather than waited for.
            Block* taken = &next;
            if (!next.done.load(std::memory_order_acquire)) {
                own.first = next.first;
                own.last = next.last;
                own.start = next.start;
                own.complete = false;
                own.run(tables_, s_, stop_);
                taken = &own;
            }
            const Block& block = *taken;
            if (!block.complete || block.start != random.state) {
                stop_.store(true);
                runInOrder(tables_, random, block.first, s_, tally, progress);
                return;
            }
            for (int i = block.first; i <= block.last; ++i) {
                add(tally, block.outcomes[static_cast<std::size_t>(i - block.first)]);
                reportProgress(i, progress);
            }
            random.state = block.end;
        }
    }

    void stop() { stop_.store(true); }

private:
    void fillShares() {
        for (unsigned share = nextShare_++; share < TableShares; share = nextShare_++) {
            fillTables(tables_, share, TableShares);
            if (sharesDone_.fetch_add(1, std::memory_order_acq_rel) + 1 == TableShares)
                sharesDone_.notify_all();
        }
        for (unsigned done = sharesDone_.load(std::memory_order_acquire); done < TableShares;
             done = sharesDone_.load(std::memory_order_acquire))
            sharesDone_.wait(done);
    }

    bool runNextBlock() {
        if (stop_.load(std::memory_order_relaxed))
            return false;
        const std::size_t b = nextBlock_++;
        if (b >= blocks_.size())
            return false;
        Block& block = blocks_[b];
        block.run(tables_, s_, stop_);
        block.done.store(true, std::memory_order_release);
        block.done.notify_all();
        return true;
    }

    RunTables& tables_;
    const int s_;
    std::vector<Block> blocks_;
    std::atomic<unsigned> nextShare_{0};
    std::atomic<unsigned> sharesDone_{0};
    std::atomic<std::size_t> nextBlock_{0};
    std::atomic<bool> stop_{false};
};
static_assert(TrialCount % SpreadRun::TrialsPerBlock == 0);

// The trials in blocks on `workers` threads (this one among them), added to the tally in
// trial order with the progress reported as the additions pass it. A trial that fails
// early makes fewer draws and shifts the stream of the blocks after it, and a trial that
// raises must raise in its turn: from such a block on, the trials are made again in order.
void runSpread(RunTables& tables, RandomGenerator& random, unsigned workers, int s, Tally& tally,
               const std::function<void(int)>& progress) {
    SpreadRun run(tables, random.state, s);
    runParts(workers, [&](unsigned part) {
        if (part > 0) {
            run.work();
            return;
        }
        // Once this thread is done, in order or by an error, the others take no more blocks.
        try {
            run.merge(random, tally, progress);
        } catch (...) {
            run.stop();
            throw;
        }
        run.stop();
    });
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

void fillParamTable(ParamTable& table, const Project& project,
                    const LoggedSpread* measuredFlowSpread) {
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
    if (measuredFlowSpread) {
        constexpr int MeasuredFlowRow = 11;
        table[MeasuredFlowRow][1] =
            realToText(RowDecimals[MeasuredFlowRow], measuredFlowSpread->low);
        table[MeasuredFlowRow][3] =
            realToText(RowDecimals[MeasuredFlowRow], measuredFlowSpread->high);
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

    const unsigned workers = workers_ > 0 ? workers_ : std::min(availableProcessors(), MaxWorkers);
    std::vector<RowDraws> rows(ParamRows);
    for (int row = 1; row < ParamRows; ++row)
        rows[row] = RowDraws(triangles[row]);
    RunTables tables{std::move(rows), PressureCorrections(), factors_ ? &*factors_ : nullptr};
    Tally tally;
    tally.bursts.reserve(TrialCount);
    tally.leakagesKept = factors_.has_value();
    if (factors_)
        tally.leakages.reserve(TrialCount);
    if (workers <= 1) {
        fillTables(tables, 0, 1);
        runInOrder(tables, random_, 1, s, tally, progress);
    } else {
        runSpread(tables, random_, workers, s, tally, progress);
    }
    const int valid = tally.valid;
    const std::array<int, BinCount>& bins = tally.bins;
    const Extended sum = tally.sum;
    const Extended sumOfSquares = tally.sumOfSquares;
    result.burstCounts = std::move(tally.bursts);
    result.dailyLeakages = std::move(tally.leakages);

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
