#include "analysis/AlarmDetector.h"

#include "analysis/LeagueTable.h"
#include "model/DateText.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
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
        bool weekend;
        bool pending; // high enough to wait: left out of the level, kept for the weekend's offset
    };
    struct Levels {
        double expected;
        double spread;
        double offset; // of weekend nights
    };
    Levels levels(bool weekend);
    bool warmingUp();
    double weekendOffset() const;
    double levelTrend() const;
    void remember(const AlarmNight& night, double rise, bool pending);
    void addReference(const Reference& reference);
    void rebuildLevelWindow();
    bool relearning(const AlarmNight& night, RowAlarm& row);
    using Margins = std::array<double, RunRules.size()>;
    double limitOf(double rise, const Margins& margins, const AlarmNight& night, bool& repaired);

    AlarmSettings settings_;
    std::deque<Reference> references_; // recent rows neither in an alarm nor suspect
    std::deque<double> residuals_;     // their rises above the level they were judged by
    double spread_ = 0;
    double rawSpread_ = 0;                  // before the floor
    std::size_t sinceOffset_ = OffsetEvery; // rows since the offset was worked out
    std::size_t sinceSpread_ = SpreadEvery; // likewise the spread
    std::vector<double> recent_;            // scratch room, kept to save allocating every row
    RollingMedian levelWindow_{LevelRows};  // the latest references' flows, weekend's offset off
    bool warm_ = false;
    bool inAlarm_ = false;
    bool holding_ = false;          // an alarm's one low night, waiting for the next to confirm it
    std::deque<double> alarmFlows_; // the current alarm's recent flows
    std::vector<double> relearnt_;  // flows since a repair, weekend's offset taken off
    bool relearn_ = false;          // the level is being learnt again after a repair
    double relearnFrom_ = 0;        // the level before the repair
    double offset_ = 0;             // the weekend nights' offset
    double trend_ = 0;              // the level's drift per row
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

// The drift of the level per row: the difference between the medians of the two halves of the
// latest references, over the rows between their middles.
double NoiseAwareDetector::levelTrend() const {
    std::vector<double> older, newer;
    for (std::size_t i = references_.size();
         i-- > 0 && newer.size() + older.size() < 2 * TrendRows;) {
        if (references_[i].pending)
            continue;
        const double flow = references_[i].flow - (references_[i].weekend ? offset_ : 0);
        (newer.size() < TrendRows ? newer : older).push_back(flow);
    }
    if (older.size() < TrendRows)
        return 0;
    return (median(newer) - median(older)) / static_cast<double>(TrendRows);
}

double NoiseAwareDetector::weekendOffset() const {
    std::vector<double> weekday, weekend;
    const std::size_t first = references_.size() - std::min(references_.size(), OffsetRows);
    for (std::size_t i = first; i < references_.size(); ++i)
        (references_[i].weekend ? weekend : weekday).push_back(references_[i].flow);
    if (weekday.size() < MinimumWeekdays || weekend.size() < MinimumWeekends)
        return 0;
    const double standardError = 1.25 * spread_ *
                                 std::sqrt(1.0 / static_cast<double>(weekday.size()) +
                                           1.0 / static_cast<double>(weekend.size()));
    const double offset = median(weekend) - median(weekday);
    return std::abs(offset) > WeekendSignificance * standardError ? offset : 0;
}

NoiseAwareDetector::Levels NoiseAwareDetector::levels(bool weekend) {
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
    // since by half the window.
    const double level = levelWindow_.median() + trend_ * static_cast<double>(LevelRows) / 2;
    const std::size_t spreadEvery = residuals_.size() < HistoryRows ? OffsetEvery : SpreadEvery;
    if (++sinceSpread_ > spreadEvery) {
        sinceSpread_ = 1;
        recent_.clear();
        if (residuals_.size() >= MinimumResiduals) {
            recent_.assign(residuals_.begin(), residuals_.end());
        } else {
            for (const Reference& reference : references_)
                if (!reference.pending)
                    recent_.push_back(reference.flow - (reference.weekend ? offset : 0));
        }
        rawSpread_ = robustSpread(recent_);
    }
    spread_ = std::max(rawSpread_, SpreadFloorShare * std::abs(level));
    return {level + (weekend ? offset : 0), spread_, offset};
}

void NoiseAwareDetector::addReference(const Reference& reference) {
    references_.push_back(reference);
    if (references_.size() > HistoryRows)
        references_.pop_front();
    if (!reference.pending)
        levelWindow_.push(reference.flow - (reference.weekend ? offset_ : 0));
}

void NoiseAwareDetector::rebuildLevelWindow() {
    levelWindow_.clear();
    std::size_t first = references_.size();
    for (std::size_t taken = 0; first > 0 && taken < LevelRows;)
        taken += references_[--first].pending ? 0 : 1;
    for (std::size_t i = first; i < references_.size(); ++i)
        if (!references_[i].pending)
            levelWindow_.push(references_[i].flow - (references_[i].weekend ? offset_ : 0));
}

void NoiseAwareDetector::remember(const AlarmNight& night, double rise, bool pending) {
    addReference({night.minimumNightFlow, isWeekend(*night.date), pending});
    if (pending)
        return;
    residuals_.push_back(rise);
    if (residuals_.size() > HistoryRows)
        residuals_.pop_front();
}

// After a repair that left the flow above the old level (the zone's normal moved while the
// burst ran), the level is learnt again from a few nights; the references move with it, so
// the spread and the weekend's offset stay as they were.
bool NoiseAwareDetector::relearning(const AlarmNight& night, RowAlarm& row) {
    if (!relearn_)
        return false;
    relearnt_.push_back(night.minimumNightFlow - (isWeekend(*night.date) ? offset_ : 0));
    if (relearnt_.size() < RelearnRows) {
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
    return true;
}

// The margin above the level this row must pass to be a burst: one night's, or less where the
// nights before were already high; in an alarm, the margin it must fall under to end it.
double NoiseAwareDetector::limitOf(double rise, const Margins& margins, const AlarmNight& night,
                                   bool& repaired) {
    repaired = false;
    const double oneNight = margins[0];
    if (inAlarm_) {
        std::vector<double> flows(alarmFlows_.begin(), alarmFlows_.end());
        const double burstLevel = median(flows);
        const double burstRise = burstLevel - (night.minimumNightFlow - rise);
        // A clear fall from the burst's own level is a repair, wherever the flow lands.
        repaired = night.minimumNightFlow < burstLevel - std::max(oneNight, burstRise / 2) &&
                   rise > ReleaseShare * oneNight;
        return repaired ? rise : ReleaseShare * oneNight;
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
            addReference({night.minimumNightFlow, isWeekend(*night.date), false});
        return row;
    }
    if (!judged) {
        row.state = AlarmState::SuspectData;
        return row;
    }
    if (relearning(night, row))
        return row;
    const Levels found = levels(isWeekend(*night.date));
    row.expected = found.expected;
    row.spread = found.spread;
    setRise(row, night);
    const double rise = *row.rise;
    const double smallest = settings_.minimumBursts * night.burstFlow;
    const double multiple = settings_.spreadMultiple * found.spread;
    Margins margins{};
    for (std::size_t i = 0; i < RunRules.size(); ++i)
        margins[i] = std::max(RunRules[i].share * multiple, smallest);
    bool repaired = false;
    const double limit = limitOf(rise, margins, night, repaired);
    row.threshold = found.expected + limit;
    for (std::size_t i = 0; i < RunRules.size(); ++i)
        nightsAbove_[i] = rise > margins[i] ? nightsAbove_[i] + 1 : 0;
    if (repaired) {
        inAlarm_ = false;
        holding_ = false;
        alarmFlows_.clear();
        relearn_ = true;
        relearnFrom_ = found.expected - (isWeekend(*night.date) ? found.offset : 0);
        relearnt_.assign(1, night.minimumNightFlow - (isWeekend(*night.date) ? offset_ : 0));
        nightsAbove_.fill(0);
        return row;
    }
    if (inAlarm_ && rise <= limit && !holding_ && alarmFlows_.size() >= HoldAfterRows) {
        holding_ = true;
        return row;
    }
    holding_ = false;
    inAlarm_ = rise > limit;
    if (inAlarm_) {
        row.state = AlarmState::Burst;
        alarmFlows_.push_back(night.minimumNightFlow);
        if (alarmFlows_.size() > AlarmLevelRows)
            alarmFlows_.pop_front();
        riseSum_ = 0;
        return row;
    }
    alarmFlows_.clear();
    riseSum_ = std::max(0.0, riseSum_ + rise / found.spread - RiseAllowance);
    const bool rising = riseSum_ > RiseLimit;
    row.state = rising ? AlarmState::Rise : AlarmState::None;
    // A climbing flow stays in the reference, so the level follows it.
    remember(night, rise, !rising && rise > std::max(PendingShare * multiple, smallest));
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
