#include "analysis/GraphData.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/HugePages.h"
#include "model/NumberText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace nivlaro {

const std::array<const char*, GraphSeriesCount> GraphSeriesTitles = {
    "Excess Night Flow", "Background Losses", "Normal Night Use", "Estimated Service Pipe Bursts"};

namespace {

// A key whose unsigned order is the order of the dates: a double's bits with the sign bit
// set for positives and all bits flipped for negatives; -0 counts as 0, as it compares.
std::uint64_t orderKey(double x) {
    if (x == 0)
        x = 0.0;
    const auto bits = std::bit_cast<std::uint64_t>(x);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Sorts the points by date, equal dates in the order they came: a least significant digit
// first radix sort of (key, index) pairs, stable and in time linear in the points; digits
// that all keys share (most of a date's bits) cost one counting pass and no move.
void sortByDate(std::vector<GraphPoint>& points) {
    struct Entry {
        std::uint64_t key;
        std::size_t index;
    };
    const std::size_t n = points.size();
    if (n < 2)
        return;
    std::vector<Entry> entries, spare;
    for (std::vector<Entry>* list : {&entries, &spare}) {
        list->reserve(n);
        preferHugePages(*list);
        list->resize(n);
    }
    for (std::size_t i = 0; i < n; ++i)
        entries[i] = {orderKey(points[i].x), i};
    constexpr int DigitBits = 11;
    constexpr std::size_t Buckets = std::size_t{1} << DigitBits;
    std::vector<std::size_t> counts(Buckets);
    for (int shift = 0; shift < 64; shift += DigitBits) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const Entry& entry : entries)
            ++counts[(entry.key >> shift) & (Buckets - 1)];
        if (counts[(entries[0].key >> shift) & (Buckets - 1)] == n)
            continue; // every key has this digit
        std::size_t position = 0;
        for (std::size_t& count : counts)
            position += std::exchange(count, position);
        for (const Entry& entry : entries)
            spare[counts[(entry.key >> shift) & (Buckets - 1)]++] = entry;
        entries.swap(spare);
    }
    std::vector<GraphPoint> sorted;
    sorted.reserve(n);
    preferHugePages(sorted);
    for (const Entry& entry : entries)
        sorted.push_back(points[entry.index]);
    points = std::move(sorted);
}

} // namespace

void buildGraph(const Project& project, GraphData& data) {
    data.title = project.constants.zoneName;
    data.points.clear();
    data.points.reserve(project.zones.size());
    preferHugePages(data.points);
    // Points are collected in zone order and sorted stably once, so equal dates keep their
    // zone order; a bad date still leaves the points before it in date order.
    auto sort = [&data] { sortByDate(data.points); };
    try {
        for (const ZoneRecord& zone : project.zones) {
            if (zone.measureDate.empty())
                continue;
            const double x = textToDate(zone.measureDate);
            const Extended normal = zone.normalNightUse;
            const Extended background =
                static_cast<Extended>(zone.backgroundLosses) + zone.normalNightUse;
            const Extended excess = static_cast<Extended>(zone.excessNightFlow) +
                                    zone.backgroundLosses + zone.normalNightUse;
            data.points.push_back(
                {x,
                 {toDouble(excess), toDouble(background), toDouble(normal), zone.equivalentBursts},
                 {zone.excessNightFlow, zone.backgroundLosses, zone.normalNightUse,
                  zone.equivalentBursts}});
        }
    } catch (...) {
        sort();
        throw;
    }
    sort();
}

int graphPageCount(std::size_t pointCount) {
    const std::size_t pages = (pointCount + GraphPointsPerPage - 1) / GraphPointsPerPage;
    return pages < 1 ? 1 : static_cast<int>(pages);
}

} // namespace nivlaro
