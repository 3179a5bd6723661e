#include "analysis/AlarmDetector.h"

#include "analysis/LeagueTable.h"
#include "model/DateText.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <numeric>

namespace nivlaro {

AlarmSettings alarmSettings(const ProjectExtension& extension) {
    AlarmSettings settings;
    settings.rule = extension.alarmRule.value_or(
        extension.alarmThresholdPercent ? AlarmRule::FixedPercentage : AlarmRule::NoiseAware);
    settings.thresholdPercent =
        extension.alarmThresholdPercent.value_or(DefaultAlarmThresholdPercent);
    settings.spreadMultiple = extension.alarmSpreadMultiple.value_or(DefaultAlarmSpreadMultiple);
    settings.minimumBursts = extension.alarmMinimumBursts.value_or(DefaultAlarmMinimumBursts);
    return settings;
}

std::string_view alarmStateWord(AlarmState state) {
    switch (state) {
    case AlarmState::Burst:
        return "burst";
    case AlarmState::Rise:
        return "rise";
    case AlarmState::SuspectData:
        return "suspect data";
    case AlarmState::WarmUp:
        return "warm-up";
    case AlarmState::None:
        break;
    }
    return "";
}

double burstEquivalentFlow(double averageZoneNightPressure, const ZoneConstants& constants) {
    if (!(averageZoneNightPressure > 0) || !(constants.burstsPerUnit > 0))
        return 0.0;
    const double flow = std::pow(averageZoneNightPressure / 50, constants.burstPressureFactor) *
                        constants.burstsPerUnit;
    return std::isfinite(flow) ? flow : 0.0;
}

namespace {

// Table indices in date order: dated rows by date, then the undated ones, each in table order.
std::vector<std::size_t> dateOrder(const std::vector<AlarmNight>& nights) {
    std::vector<std::size_t> order(nights.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& x = nights[a].date;
        const auto& y = nights[b].date;
        return x && (!y || *x < *y);
    });
    return order;
}

void setRise(RowAlarm& row, const AlarmNight& night) {
    row.rise = toDouble(static_cast<Extended>(night.minimumNightFlow) - *row.expected);
    if (night.burstFlow > 0)
        row.riseBursts = *row.rise / night.burstFlow;
}

// A row is a burst when its flow exceeds L * (1 + threshold), L the lowest flow of the (up to)
// ten nearest earlier rows not flagged.
std::vector<RowAlarm> fixedPercentage(const std::vector<AlarmNight>& nights,
                                      const std::vector<std::size_t>& order,
                                      double thresholdPercent) {
    const Extended factor = 1 + static_cast<Extended>(thresholdPercent) / 100;
    std::vector<RowAlarm> rows;
    rows.reserve(order.size());
    std::vector<double> unflagged;
    for (const std::size_t index : order) {
        const AlarmNight& night = nights[index];
        RowAlarm& row = rows.emplace_back();
        row.zoneIndex = index;
        row.date = night.date;
        if (unflagged.empty()) {
            row.state = night.suspect || !night.date ? AlarmState::SuspectData : AlarmState::WarmUp;
            if (row.state == AlarmState::WarmUp)
                unflagged.push_back(night.minimumNightFlow);
            continue;
        }
        const auto first = unflagged.end() - static_cast<std::ptrdiff_t>(
                                                 std::min(unflagged.size(), AlarmReferenceRows));
        const Extended lowest = *std::min_element(first, unflagged.end());
        row.expected = toDouble(lowest);
        if (night.suspect || !night.date) {
            row.state = AlarmState::SuspectData;
            continue;
        }
        const Extended limit = lowest * factor;
        row.threshold = toDouble(limit);
        setRise(row, night);
        if (night.minimumNightFlow > limit)
            row.state = AlarmState::Burst;
        else
            unflagged.push_back(night.minimumNightFlow);
    }
    return rows;
}

// The noise-aware rule's constants; the guide gives the reasons.
constexpr std::size_t WarmUpRows = 14;   // reference rows before the first verdict
constexpr std::size_t LevelRows = 15;    // recent reference rows the level is the median of
constexpr std::size_t HistoryRows = 112; // rows the spread and the weekend's offset look back on
constexpr std::size_t OffsetRows = 56;   // latest references the weekend's offset is taken from
constexpr std::size_t TrendRows = 28;    // references in each half the level's drift is taken from
constexpr std::size_t OffsetEvery = 7;   // rows between working out the offset again
constexpr std::size_t SpreadEvery = 28;  // likewise the spread, once its history is full
constexpr std::size_t MinimumResiduals = 10; // before this, the spread is the references' own
constexpr double MadToSpread = 1.4826;       // MAD to a normal spread's standard deviation
// A burst is a step that stays: n nights running above a share of the margin tell as much as
// one night above all of it, at about the same small chance of a false alarm.
struct RunRule {
    int nights;
    double share; // of the spread multiple
};
constexpr std::array<RunRule, 4> RunRules = {{{1, 1.0}, {2, 0.65}, {3, 0.5}, {5, 0.42}}};
constexpr double PendingShare = 0.55; // above this share a night waits out of the reference
constexpr double ReleaseShare = 0.45; // of the threshold, for an alarm to end
// A burst running this many nights rides out one low night: noise, not a repair.
constexpr std::size_t HoldAfterRows = 3;
constexpr std::size_t AlarmLevelRows = 7;  // an alarm's recent rows its own level is taken from
constexpr std::size_t RelearnRows = 3;     // nights the level is learnt from after a repair
constexpr std::size_t MinimumWeekends = 3; // weekend nights before they have a level of their own
constexpr std::size_t MinimumWeekdays = 5;
constexpr double WeekendSignificance = 2;  // standard errors the weekend's offset must reach
constexpr double SpreadFloorShare = 0.008; // of the level: the meter's own accuracy
constexpr double RiseAllowance = 1.0; // spreads a night may rise before the rise test counts it
constexpr double RiseLimit = 8.0;     // summed spreads that make a rise
constexpr double DriftDays = 8;       // days at most the level's drift is carried beyond its nights
constexpr double PressureFitLimit = 3.0;
constexpr std::size_t StepRows = 3; // an alarm's first nights, whose rises tell its step
// The one-night margin's cap in burst equivalents: a 2-equivalent burst passes it on its first
// night even with a couple of spreads of noise against it.
constexpr double LargestBursts = 1.7; // spreads off the first fit a night is left out of

bool isWeekend(double date) {
    // Day 0 (30/12/1899) was a Saturday; the date is the morning the night ends on.
    const long long day = static_cast<long long>(std::floor(date));
    const long long weekday = ((day % 7) + 7) % 7;
    return weekday <= 1;
}

double median(std::vector<double>& values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

// The median absolute deviation from the median, scaled to a standard deviation.
double robustSpread(std::vector<double>& values) {
    const double centre = median(values);
    for (double& value : values)
        value = std::abs(value - centre);
    return MadToSpread * median(values);
}

// The median of the last few values, kept sorted as they come and go: the level is needed for
// every row, and sorting its window afresh each time was most of the alarm's cost.
class RollingMedian {
public:
    explicit RollingMedian(std::size_t capacity) : capacity_(capacity) {}
    void clear() {
        order_.clear();
        sorted_.clear();
    }
    void push(double value) {
        if (order_.size() == capacity_) {
            const auto oldest = std::lower_bound(sorted_.begin(), sorted_.end(), order_.front());
            sorted_.erase(oldest);
            order_.pop_front();
        }
        order_.push_back(value);
        sorted_.insert(std::upper_bound(sorted_.begin(), sorted_.end(), value), value);
    }
    bool empty() const { return sorted_.empty(); }
    double median() const {
        const std::size_t middle = sorted_.size() / 2;
        return sorted_.size() % 2 == 1 ? sorted_[middle]
                                       : (sorted_[middle - 1] + sorted_[middle]) / 2;
    }

private:
    std::size_t capacity_;
    std::deque<double> order_;
    std::vector<double> sorted_;
};

class NoiseAwareDetector {
public:
    explicit NoiseAwareDetector(const AlarmSettings& settings) : settings_(settings) {}
    RowAlarm judge(std::size_t index, const AlarmNight& night);

private:
    struct Reference {
        double flow;
        double pressure; // m above the zone's first pressure; 0 where unknown
        double date;
        bool weekend;
        bool pending; // high enough to wait: left out of the level, kept for the weekend's offset
        double rise;  // above the level it was judged by
    };
    struct Levels {
        double expected;
        double spread;
        double offset; // of weekend nights
        double base;   // the level of a weekday night at the zone's first pressure
    };
    Levels levels(double date, bool weekend, double pressure);
    double pressureOf(const AlarmNight& night);
    // A reference's flow as if at the zone's first pressure, weekend's offset taken off.
    double adjusted(const Reference& reference) const {
        return reference.flow - slope_ * reference.pressure - (reference.weekend ? offset_ : 0);
    }
    void fitPressure();
    bool warmingUp();
    double weekendOffset() const;
    double levelTrend();
    double levelDate() const; // the mean date of the level's nights
    void enterLevel(const Reference& reference);
    void remember(const AlarmNight& night, double pressure, double rise, bool pending);
    void addReference(const Reference& reference);
    void rebuildLevelWindow();
    bool relearning(const AlarmNight& night, RowAlarm& row);
    using Margins = std::array<double, RunRules.size()>;
    // Each run rule's margin above the level, for a night's burst flow and a spread.
    Margins marginsOf(const AlarmNight& night, double spread) const;
    double limitOf(double rise, const Margins& margins, double flow, bool& repaired);

    AlarmSettings settings_;
    std::deque<Reference> references_; // recent rows neither in an alarm nor suspect
    std::deque<double> residuals_;     // their rises above the level they were judged by
    double spread_ = 0;
    double rawSpread_ = 0;                  // before the floor
    std::size_t sinceOffset_ = OffsetEvery; // rows since the offset was worked out
    std::size_t sinceSpread_ = SpreadEvery; // likewise the spread
    std::vector<double> recent_;            // scratch room, kept to save allocating every row
    std::vector<double> alarmScratch_;      // likewise
    std::array<std::vector<double>, 4> trendScratch_;
    RollingMedian levelWindow_{LevelRows}; // the latest references' flows, as adjusted()
    std::deque<double> windowDates_;       // their dates
    double dateSum_ = 0;
    bool warm_ = false;
    bool inAlarm_ = false;
    bool holding_ = false;  // an alarm's one low night, waiting for the next to confirm it
    bool falling_ = false;  // an alarm's one night clearly down from the burst's level
    double fallenFlow_ = 0; // that night's flow, as adjusted()
    std::deque<Reference> alarmNights_; // the current alarm's recent nights
    std::vector<double> stepRises_;     // the current alarm's first nights' rises
    std::vector<double> relearnt_;      // flows since a repair, as adjusted()
    bool relearn_ = false;              // the level is being learnt again after a repair
    double relearnFrom_ = 0;            // the level before the repair
    double offset_ = 0;                 // the weekend nights' offset
    double trend_ = 0;                  // the level's drift per day
    double slope_ = 0;                  // m3/hr of night flow per m of pressure
    std::size_t waiting_ = 0;           // the latest references, all pending
    std::optional<double> firstPressure_;
    std::array<int, RunRules.size()> nightsAbove_{}; // nights running above each rule's margin
    double riseSum_ = 0;                             // the accumulated rise test, in spreads
};

// Until the references hold enough nights, and both kinds of night where the zone has them
// (a weekend judged without its own level would look like a burst).
bool NoiseAwareDetector::warmingUp() {
    if (warm_)
        return false;
    if (references_.size() < WarmUpRows)
        return true;
    const auto weekends = std::count_if(references_.begin(), references_.end(),
                                        [](const Reference& r) { return r.weekend; });
    const auto weekdays = static_cast<std::ptrdiff_t>(references_.size()) - weekends;
    warm_ = !((weekends > 0 && static_cast<std::size_t>(weekends) < MinimumWeekends) ||
              (weekdays > 0 && static_cast<std::size_t>(weekdays) < MinimumWeekdays));
    return !warm_;
}

// The drift of the level per day: the difference between the medians of the two halves of the
// latest references, over the days between their middles (an alarm's nights are no reference,
// so rows would overstate it).
double NoiseAwareDetector::levelTrend() {
    auto& [older, newer, olderDates, newerDates] = trendScratch_;
    for (std::vector<double>* values : {&older, &newer, &olderDates, &newerDates})
        values->clear();
    for (std::size_t i = references_.size();
         i-- > 0 && newer.size() + older.size() < 2 * TrendRows;) {
        if (references_[i].pending)
            continue;
        const bool isNewer = newer.size() < TrendRows;
        (isNewer ? newer : older).push_back(adjusted(references_[i]));
        (isNewer ? newerDates : olderDates).push_back(references_[i].date);
    }
    if (older.size() < TrendRows)
        return 0;
    // The dates come in order: their medians are the middle ones.
    const auto middle = [](const std::vector<double>& dates) {
        const std::size_t half = dates.size() / 2;
        return dates.size() % 2 ? dates[half] : (dates[half - 1] + dates[half]) / 2;
    };
    const double days = middle(newerDates) - middle(olderDates);
    return days > 0 ? (median(newer) - median(older)) / days : 0;
}

// The level's window takes a reference in; the mean date of its nights goes with it.
void NoiseAwareDetector::enterLevel(const Reference& reference) {
    levelWindow_.push(adjusted(reference));
    windowDates_.push_back(reference.date);
    dateSum_ += reference.date;
    if (windowDates_.size() > LevelRows) {
        dateSum_ -= windowDates_.front();
        windowDates_.pop_front();
    }
}

double NoiseAwareDetector::levelDate() const {
    return windowDates_.empty() ? 0 : dateSum_ / static_cast<double>(windowDates_.size());
}

double NoiseAwareDetector::weekendOffset() const {
    std::vector<double> weekday, weekend;
    const std::size_t first = references_.size() - std::min(references_.size(), OffsetRows);
    for (std::size_t i = first; i < references_.size(); ++i)
        (references_[i].weekend ? weekend : weekday)
            .push_back(references_[i].flow - slope_ * references_[i].pressure);
    if (weekday.size() < MinimumWeekdays || weekend.size() < MinimumWeekends)
        return 0;
    const double standardError = 1.25 * spread_ *
                                 std::sqrt(1.0 / static_cast<double>(weekday.size()) +
                                           1.0 / static_cast<double>(weekend.size()));
    const double offset = median(weekend) - median(weekday);
    return std::abs(offset) > WeekendSignificance * standardError ? offset : 0;
}

// Leakage grows with pressure, so a night at a higher pressure runs higher. The slope is taken
// from one reference night to the next, where the level has hardly moved, so a season's drift
// in night use that goes with the season's pressure can't pass for it: least squares through
// 0 over the pairs near the slope found before (a burst's step or a repair is no slope), and
// never below 0.
void NoiseAwareDetector::fitPressure() {
    const auto fit = [&](double limit) {
        double sxx = 0, sxy = 0;
        std::size_t pairs = 0;
        const Reference* previous = nullptr;
        for (const Reference& reference : references_) {
            if (reference.pending)
                continue;
            if (previous) {
                const double dx = reference.pressure - previous->pressure;
                const double dy = reference.flow - previous->flow -
                                  (reference.weekend - previous->weekend) * offset_;
                if (std::abs(dy - slope_ * dx) <= limit) {
                    sxx += dx * dx;
                    sxy += dx * dy;
                    ++pairs;
                }
            }
            previous = &reference;
        }
        return pairs >= MinimumResiduals && sxx > 0 ? std::max(0.0, sxy / sxx) : 0.0;
    };
    const double before = slope_;
    const double limit = rawSpread_ > 0 ? PressureFitLimit * std::sqrt(2.0) * rawSpread_
                                        : std::numeric_limits<double>::infinity();
    for (int pass = 0; pass < 2; ++pass)
        slope_ = fit(limit);
    if (slope_ != before)
        rebuildLevelWindow();
}

double NoiseAwareDetector::pressureOf(const AlarmNight& night) {
    if (!(night.pressure > 0))
        return 0;
    if (!firstPressure_)
        firstPressure_ = night.pressure;
    return night.pressure - *firstPressure_;
}

NoiseAwareDetector::Levels NoiseAwareDetector::levels(double date, bool weekend, double pressure) {
    // The offset and the spread look back on many rows and move slowly: worked out again every
    // few rows, they cost a fraction and say the same.
    if (++sinceOffset_ > OffsetEvery) {
        if (const double offset = weekendOffset(); offset != offset_) {
            offset_ = offset;
            rebuildLevelWindow();
        }
        trend_ = levelTrend();
        sinceOffset_ = 1;
    }
    const double offset = offset_;
    // The median of the window is the level of its middle night; a season's drift has moved on
    // since, the more so in an alarm, whose nights are no reference. Not too far: a season
    // turns.
    const double level =
        levelWindow_.median() + trend_ * std::clamp(date - levelDate(), 0.0, DriftDays);
    const std::size_t spreadEvery = residuals_.size() < HistoryRows ? OffsetEvery : SpreadEvery;
    if (++sinceSpread_ > spreadEvery) {
        sinceSpread_ = 1;
        fitPressure();
        recent_.clear();
        if (residuals_.size() >= MinimumResiduals) {
            recent_.assign(residuals_.begin(), residuals_.end());
        } else {
            for (const Reference& reference : references_)
                if (!reference.pending)
                    recent_.push_back(adjusted(reference));
        }
        rawSpread_ = robustSpread(recent_);
    }
    spread_ = std::max(rawSpread_, SpreadFloorShare * std::abs(level));
    return {level + (weekend ? offset : 0) + slope_ * pressure, spread_, offset, level};
}

void NoiseAwareDetector::addReference(const Reference& reference) {
    references_.push_back(reference);
    if (references_.size() > HistoryRows)
        references_.pop_front();
    if (!reference.pending) {
        enterLevel(reference);
    }
}

void NoiseAwareDetector::rebuildLevelWindow() {
    levelWindow_.clear();
    windowDates_.clear();
    dateSum_ = 0;
    std::size_t first = references_.size();
    for (std::size_t taken = 0; first > 0 && taken < LevelRows;)
        taken += references_[--first].pending ? 0 : 1;
    for (std::size_t i = first; i < references_.size(); ++i)
        if (!references_[i].pending)
            enterLevel(references_[i]);
}

// A high night waits out of the level; the next night that is no burst and not high shows it
// was the noise, and it joins the level after all. Kept out for good, high nights would hold
// the level below a zone whose normal climbs.
void NoiseAwareDetector::remember(const AlarmNight& night, double pressure, double rise,
                                  bool pending) {
    const auto addResidual = [&](double value) {
        residuals_.push_back(value);
        if (residuals_.size() > HistoryRows)
            residuals_.pop_front();
    };
    if (!pending && waiting_ > 0) {
        // The latest references, so they join the level in their own order.
        const std::size_t count = std::min(waiting_, references_.size());
        for (std::size_t i = references_.size() - count; i < references_.size(); ++i) {
            references_[i].pending = false;
            enterLevel(references_[i]);
            addResidual(references_[i].rise);
        }
    }
    waiting_ = pending ? waiting_ + 1 : 0;
    addReference(
        {night.minimumNightFlow, pressure, *night.date, isWeekend(*night.date), pending, rise});
    if (!pending)
        addResidual(rise);
}

// After a repair that left the flow above the old level (the zone's normal moved while the
// burst ran), the level is learnt again from a few nights; the references move with it, so
// the spread and the weekend's offset stay as they were.
// A night stepping a whole one-night margin above the nights learnt so far is a new burst: the
// level is then what they say, and the night is judged by it.
bool NoiseAwareDetector::relearning(const AlarmNight& night, RowAlarm& row) {
    if (!relearn_)
        return false;
    const double pressure = pressureOf(night);
    const double flow =
        adjusted({night.minimumNightFlow, pressure, *night.date, isWeekend(*night.date), false, 0});
    alarmScratch_ = relearnt_;
    const bool step = flow - median(alarmScratch_) > marginsOf(night, spread_)[0];
    if (!step)
        relearnt_.push_back(flow);
    if (!step && relearnt_.size() < RelearnRows) {
        row.state = AlarmState::WarmUp;
        return true;
    }
    const double shift = median(relearnt_) - relearnFrom_;
    for (Reference& reference : references_)
        reference.flow += shift;
    rebuildLevelWindow();
    relearnt_.clear();
    relearn_ = false;
    row.state = AlarmState::WarmUp;
    return !step;
}

// However noisy the zone, a step of a couple of equivalents is a burst the night it starts.
NoiseAwareDetector::Margins NoiseAwareDetector::marginsOf(const AlarmNight& night,
                                                          double spread) const {
    const double smallest = settings_.minimumBursts * night.burstFlow;
    const double largest = night.burstFlow > 0 ? std::max(smallest, LargestBursts * night.burstFlow)
                                               : std::numeric_limits<double>::infinity();
    Margins margins{};
    for (std::size_t i = 0; i < RunRules.size(); ++i)
        margins[i] = std::min(
            std::max(RunRules[i].share * settings_.spreadMultiple * spread, smallest), largest);
    return margins;
}

// The margin above the level this row must pass to be a burst: one night's, or less where the
// nights before were already high; in an alarm, the margin it must fall under to end it. flow
// is the row's as if at the zone's first pressure.
double NoiseAwareDetector::limitOf(double rise, const Margins& margins, double flow,
                                   bool& repaired) {
    repaired = false;
    const double oneNight = margins[0];
    if (inAlarm_) {
        // Adjusted by today's slope: the one they were judged by may have moved since.
        alarmScratch_.clear();
        for (const Reference& alarmNight : alarmNights_)
            alarmScratch_.push_back(adjusted(alarmNight));
        const double burstLevel = median(alarmScratch_);
        // The step the burst made when it started: its rise above the level now would count the
        // season's drift since as well.
        alarmScratch_.assign(stepRises_.begin(), stepRises_.end());
        const double burstRise = median(alarmScratch_);
        // A clear fall from the burst's own level, two nights running, is a repair, wherever
        // the flow lands: by half the burst's step, and by more than the noise of a run.
        const bool falling = flow < burstLevel - std::max(margins.back(), burstRise / 2) &&
                             rise > ReleaseShare * oneNight;
        repaired = falling && falling_;
        falling_ = falling && !repaired;
        return falling ? rise : ReleaseShare * oneNight;
    }
    // While the flow climbs, nights running high are the climb, not a burst's step.
    double limit = oneNight;
    for (std::size_t i = 1; i < RunRules.size() && riseSum_ <= RiseLimit; ++i)
        if (nightsAbove_[i] >= RunRules[i].nights - 1)
            limit = std::min(limit, margins[i]);
    return limit;
}

RowAlarm NoiseAwareDetector::judge(std::size_t index, const AlarmNight& night) {
    RowAlarm row;
    row.zoneIndex = index;
    row.date = night.date;
    const bool judged = !night.suspect && night.date;
    if (warmingUp()) {
        row.state = judged ? AlarmState::WarmUp : AlarmState::SuspectData;
        if (judged)
            addReference({night.minimumNightFlow, pressureOf(night), *night.date,
                          isWeekend(*night.date), false, 0});
        return row;
    }
    if (!judged) {
        row.state = AlarmState::SuspectData;
        return row;
    }
    if (relearning(night, row))
        return row;
    const bool weekend = isWeekend(*night.date);
    const double pressure = pressureOf(night);
    const Levels found = levels(*night.date, weekend, pressure);
    row.expected = found.expected;
    row.spread = found.spread;
    setRise(row, night);
    const double rise = *row.rise;
    const double flow =
        adjusted({night.minimumNightFlow, pressure, *night.date, weekend, false, 0});
    const double smallest = settings_.minimumBursts * night.burstFlow;
    const double multiple = settings_.spreadMultiple * found.spread;
    const Margins margins = marginsOf(night, found.spread);
    bool repaired = false;
    const double limit = limitOf(rise, margins, flow, repaired);
    row.threshold = found.expected + limit;
    for (std::size_t i = 0; i < RunRules.size(); ++i)
        nightsAbove_[i] = rise > margins[i] ? nightsAbove_[i] + 1 : 0;
    if (repaired) {
        inAlarm_ = false;
        holding_ = false;
        alarmNights_.clear();
        stepRises_.clear();
        relearn_ = true;
        relearnFrom_ = found.base;
        relearnt_ = {fallenFlow_, flow};
        nightsAbove_.fill(0);
        return row;
    }
    if (falling_) { // one night down: the next tells a repair from the noise
        fallenFlow_ = flow;
        return row;
    }
    if (inAlarm_ && rise <= limit && !holding_ && alarmNights_.size() >= HoldAfterRows) {
        holding_ = true;
        return row;
    }
    holding_ = false;
    inAlarm_ = rise > limit;
    if (inAlarm_) {
        row.state = AlarmState::Burst;
        waiting_ = 0; // the high nights before were the burst's
        alarmNights_.push_back(
            {night.minimumNightFlow, pressure, *night.date, weekend, false, rise});
        if (stepRises_.size() < StepRows)
            stepRises_.push_back(rise);
        if (alarmNights_.size() > AlarmLevelRows)
            alarmNights_.pop_front();
        riseSum_ = 0;
        return row;
    }
    alarmNights_.clear();
    stepRises_.clear();
    riseSum_ = std::max(0.0, riseSum_ + rise / found.spread - RiseAllowance);
    const bool rising = riseSum_ > RiseLimit;
    row.state = rising ? AlarmState::Rise : AlarmState::None;
    // A climbing flow stays in the reference, so the level follows it.
    remember(night, pressure, rise, !rising && rise > std::max(PendingShare * multiple, smallest));
    return row;
}
} // namespace

std::vector<RowAlarm> detectAlarms(const std::vector<AlarmNight>& nights,
                                   const AlarmSettings& settings) {
    const std::vector<std::size_t> order = dateOrder(nights);
    if (settings.rule == AlarmRule::FixedPercentage)
        return fixedPercentage(nights, order, settings.thresholdPercent);
    NoiseAwareDetector detector(settings);
    std::vector<RowAlarm> rows;
    rows.reserve(order.size());
    for (const std::size_t index : order)
        rows.push_back(detector.judge(index, nights[index]));
    return rows;
}

std::vector<AlarmNight> alarmNights(const Project& project, int currentYear) {
    std::vector<AlarmNight> nights;
    nights.reserve(project.zones.size());
    for (std::size_t i = 0; i < project.zones.size(); ++i) {
        const ZoneRecord& zone = project.zones[i];
        AlarmNight& night = nights.emplace_back();
        night.date = rowDate(zone.measureDate, currentYear);
        night.minimumNightFlow = zone.measuredMinimumNightFlow;
        night.burstFlow = burstEquivalentFlow(zone.averageZoneNightPressure, project.constants);
        night.suspect = isSuspect(project.extension, i);
        night.pressure = zone.averageZoneNightPressure;
    }
    return nights;
}

bool isSuspect(const ProjectExtension& extension, std::size_t row) {
    return row < extension.rows.size() && extension.rows[row].logger &&
           !extension.rows[row].logger->dataCheck.empty();
}

std::vector<std::optional<double>> burstThresholds(const Project& project, int currentYear) {
    std::vector<std::optional<double>> thresholds(project.zones.size());
    for (const RowAlarm& alarm : detectAlarms(project, currentYear))
        if (alarm.state == AlarmState::Burst)
            thresholds[alarm.zoneIndex] = alarm.threshold;
    return thresholds;
}

std::vector<RowAlarm> detectAlarms(const Project& project, int currentYear) {
    return detectAlarms(alarmNights(project, currentYear), alarmSettings(project.extension));
}

std::string alarmsHeader() {
    return "Date\tReference\tMin. night flow (m\u00b3/hr)\tExpected (m\u00b3/hr)\tThreshold "
           "(m\u00b3/hr)\tRise (bursts)\tAlarm\tState";
}

std::string alarmLine(const ZoneRecord& zone, const RowAlarm& alarm) {
    const auto shown = [](int decimals, const std::optional<double>& value) {
        return value ? realToText(decimals, *value) : std::string();
    };
    std::string line = alarm.date ? dateToText(*alarm.date) : zone.measureDate;
    line += '\t' + zone.reference;
    line += '\t' + realToText(3, zone.measuredMinimumNightFlow);
    line += '\t' + shown(3, alarm.expected);
    line += '\t' + shown(3, alarm.threshold);
    line += '\t' + shown(1, alarm.riseBursts);
    line += alarm.state == AlarmState::Burst ? "\tALARM\t" : "\t\t";
    line += alarmStateWord(alarm.state);
    return line;
}

std::vector<RowAlarm> alarmsByRow(std::vector<RowAlarm> alarms) {
    std::sort(alarms.begin(), alarms.end(),
              [](const RowAlarm& a, const RowAlarm& b) { return a.zoneIndex < b.zoneIndex; });
    return alarms;
}

} // namespace nivlaro
