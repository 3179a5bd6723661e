#pragma once
// The project file's lines as the readers take them: its section headers, its keyed lines in
// file order, and reading a zone's lines by position. Shared by the whole-file and the
// block-by-block readers, so that both read every text alike.

#include "files/Encoding.h"
#include "model/Error.h"
#include "model/NumberText.h"
#include "model/Project.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace nivlaro::projectlines {

constexpr std::string_view ConstantsHeader = "[Zone Constants]";
constexpr std::string_view ZoneHeader = "[Zone Variables]";
constexpr std::string_view UnmeteredHeader = "[Non-Domestic unmetered night use]";
constexpr std::string_view MeteredHeader = "[Non-Domestic metered night use]";
constexpr char CtrlZ = '\x1A';

// The numeric lines in the order the file holds them, with their keys; the reader takes the
// lines by position, so one list serves both ways.
template <typename Record, typename Field> struct KeyedField {
    std::string_view key;
    Field Record::*member;
};
constexpr KeyedField<ZoneConstants, double> ConstantReals[] = {
    {"MainsLosses = ", &ZoneConstants::mainsLosses},
    {"ConnectionLosses = ", &ZoneConstants::connectionLosses},
    {"PropertyLosses = ", &ZoneConstants::propertyLosses},
    {"ActivePopulation = ", &ZoneConstants::activePopulation},
    {"UnitNightUse = ", &ZoneConstants::unitNightUse},
    {"BackgroundPCF = ", &ZoneConstants::backgroundPressureFactor},
    {"BurstPCF = ", &ZoneConstants::burstPressureFactor},
    {"UnitESPB = ", &ZoneConstants::burstsPerUnit},
};
// After the reference and the date.
constexpr KeyedField<ZoneRecord, double> ZoneReals[] = {
    {"MeasuredAZNP = ", &ZoneRecord::averageZoneNightPressure},
    {"MeasuredMinimumNightFlow = ", &ZoneRecord::measuredMinimumNightFlow},
    {"MainsLength = ", &ZoneRecord::mainsLength},
};
constexpr KeyedField<ZoneRecord, std::int32_t> ZoneIntegers[] = {
    {"NumberOfConnections = ", &ZoneRecord::connections},
    {"NumberOfProperties = ", &ZoneRecord::properties},
    {"Population = ", &ZoneRecord::population},
};

// The text's lines, from one piece in memory or from a file read a piece at a time.
class LineReader {
public:
    // The next piece of the text; empty at its end. A piece lasts until the next call.
    using Source = std::function<std::string_view()>;

    explicit LineReader(std::string_view text, int linesBefore = 0)
        : window_(text), lineNumber_(linesBefore) {}
    explicit LineReader(Source source) : source_(std::move(source)) { refill(); }

    bool atEnd() const { return position_ >= window_.size(); }
    // The 1-based number of the line Next gave last; past the end the count goes on, as if
    // empty lines followed.
    int lineNumber() const { return lineNumber_; }
    // Whether a line was asked for past the end: what was read then is not the text's.
    bool pastEnd() const { return pastEnd_; }

    // The next line without its end; a CR anywhere in it is dropped. Past the end of the text
    // an empty line. The view lasts until the next call.
    std::string_view next() {
        ++lineNumber_;
        if (atEnd()) {
            pastEnd_ = true;
            return {};
        }
        if (const std::size_t end = plainLineEnd(); end != std::string_view::npos) {
            const std::string_view line = window_.substr(position_, end - position_);
            position_ = end + (window_[end] == '\r' ? 2 : 1);
            return line;
        }
        std::size_t lf = window_.find('\n', position_);
        if (lf != std::string_view::npos && lf + 1 < window_.size()) {
            const std::string_view line = window_.substr(position_, lf - position_);
            position_ = lf + 1;
            return withoutCr(line);
        }
        // The line reaches the end of the piece: gather it, then fetch the next piece, so
        // that atEnd knows the truth without touching the line handed out.
        held_.clear();
        for (;;) {
            if (lf != std::string_view::npos) {
                held_.append(window_.substr(position_, lf - position_));
                position_ = lf + 1;
                break;
            }
            held_.append(window_.substr(position_));
            position_ = window_.size();
            if (!refill())
                break;
            lf = window_.find('\n');
        }
        if (atEnd())
            refill();
        return withoutCr(held_);
    }

private:
    // Where the line from position_ ends, in LF or CR LF with no other CR in it and more text
    // after it: the usual line, found a word at a time. npos for any other, which the general
    // path takes.
    std::size_t plainLineEnd() const {
        if constexpr (std::endian::native != std::endian::little)
            return std::string_view::npos;
        constexpr std::uint64_t Ones = 0x0101010101010101u;
        constexpr std::uint64_t Highs = 0x8080808080808080u;
        const auto holds = [](std::uint64_t word, std::uint64_t byte) {
            const std::uint64_t x = word ^ (byte * Ones);
            return (x - Ones) & ~x & Highs;
        };
        const char* data = window_.data();
        const auto plainEnd = [&](std::size_t end) {
            const std::size_t next = data[end] == '\n' ? end + 1 : end + 2;
            return next < window_.size() && data[next - 1] == '\n' ? end : std::string_view::npos;
        };
        std::size_t at = position_;
#ifdef __SSE2__
        // Sixteen bytes at a time first: most lines end within the first two loads.
        const __m128i crs = _mm_set1_epi8('\r');
        const __m128i lfs = _mm_set1_epi8('\n');
        for (; at + 16 <= window_.size(); at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            const auto found = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, crs), _mm_cmpeq_epi8(bytes, lfs))));
            if (found != 0)
                return plainEnd(at + static_cast<std::size_t>(std::countr_zero(found)));
        }
#endif
        for (; at + 8 <= window_.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + at, 8);
            const std::uint64_t found = holds(word, '\r') | holds(word, '\n');
            if (found == 0)
                continue;
            // The lowest flagged byte is a true match: borrows only run upwards.
            return plainEnd(at + static_cast<std::size_t>(std::countr_zero(found) / 8));
        }
        return std::string_view::npos;
    }

    bool refill() {
        if (!source_)
            return false;
        window_ = source_();
        position_ = 0;
        return !window_.empty();
    }

    std::string_view withoutCr(std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\r') == std::string_view::npos)
            return line;
        stripped_.assign(line);
        stripped_.erase(std::remove(stripped_.begin(), stripped_.end(), '\r'), stripped_.end());
        return stripped_;
    }

    Source source_;
    std::string_view window_;
    std::size_t position_ = 0;
    int lineNumber_ = 0;
    bool pastEnd_ = false;
    std::string held_;
    std::string stripped_;
};

// valueAfterEquals, without building a string for the usual " = " form.
class Values {
public:
    std::string_view of(std::string_view line) {
        const std::size_t equals = firstEquals(line);
        if (equals != std::string_view::npos && equals + 1 < line.size() &&
            static_cast<unsigned char>(line[equals + 1]) < 0x80)
            return line.substr(equals + 2);
        value_ = valueAfterEquals(line);
        return value_;
    }

private:
    // line.find('='), inline for the short lines of a project: a library call costs more
    // than the search.
    static std::size_t firstEquals(std::string_view line) {
        std::size_t at = 0;
#ifdef __SSE2__
        const __m128i equals = _mm_set1_epi8('=');
        for (; at + 16 <= line.size(); at += 16) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
            const auto found =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, equals)));
            if (found != 0)
                return at + static_cast<std::size_t>(std::countr_zero(found));
        }
#endif
        for (; at < line.size(); ++at)
            if (line[at] == '=')
                return at;
        return std::string_view::npos;
    }

    std::string value_;
};

// The constants' lines and the first zone header; returns the line after that header.
inline std::string_view readConstantLines(ZoneConstants& c, LineReader& in, Values& values) {
    in.next();
    c.zoneName = values.of(in.next());
    for (const auto& field : ConstantReals)
        c.*(field.member) = textToStorableReal(values.of(in.next()));
    in.next();
    return in.next();
}

// The zones from `line`, the line after a zone header, to the end of the text; current (when
// given) follows the zone being read. In a piece of the text that ends with a zone header
// (pieceEnds), the read stops where a zone's metered entries end on that last line, and
// true tells that it did; any other end of such a piece is false or an error.
template <class Zones>
bool readZoneLines(Zones& zones, LineReader& in, std::string_view line, Values& values,
                   std::optional<std::size_t>* current, bool pieceEnds) {
    // A real the file could not give back again stops the read as a too large text does.
    const auto real = [&](std::string_view text) { return textToStorableReal(values.of(text)); };
    const auto integer = [&](std::string_view text) { return textToInt(values.of(text)); };
    while (!in.atEnd()) {
        ZoneRecord& zone = zones.emplace_back();
        if (current)
            *current = zones.size() - 1;
        if (line != UnmeteredHeader) {
            zone.reference = values.of(line);
            zone.measureDate = values.of(in.next());
            for (const auto& field : ZoneReals)
                zone.*(field.member) = real(in.next());
            for (const auto& field : ZoneIntegers)
                zone.*(field.member) = integer(in.next());
            in.next();
        }
        line = in.next();
        // No end test: past the end the empty lines fail as whole numbers.
        while (line != MeteredHeader) {
            if (zone.unmeteredUsers.empty())
                zone.unmeteredUsers.reserve(2);
            UnmeteredUser& entry = zone.unmeteredUsers.emplace_back();
            entry.description = values.of(line);
            entry.count = integer(in.next());
            entry.use = real(in.next());
            line = in.next();
        }
        line = in.next();
        while (line != ZoneHeader && !in.atEnd()) {
            if (zone.meteredUsers.empty())
                zone.meteredUsers.reserve(2);
            MeteredUser& entry = zone.meteredUsers.emplace_back();
            entry.description = values.of(line);
            entry.use = real(in.next());
            line = in.next();
        }
        if (pieceEnds && in.atEnd())
            return line == ZoneHeader;
        line = in.next();
    }
    return false;
}

// Where the next line from `from` on begins that is a zone header ending in LF or CR LF.
inline std::size_t nextHeaderLine(std::string_view text, std::size_t from) {
    for (std::size_t at = text.find(ZoneHeader, from); at != std::string_view::npos;
         at = text.find(ZoneHeader, at + 1)) {
        const std::size_t after = at + ZoneHeader.size();
        if (at > 0 && text[at - 1] == '\n' && after < text.size() &&
            (text[after] == '\n' ||
             (text[after] == '\r' && after + 1 < text.size() && text[after + 1] == '\n')))
            return at;
    }
    return std::string_view::npos;
}

} // namespace nivlaro::projectlines
