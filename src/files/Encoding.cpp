/*
 * Tells UTF-8 from Windows-1252 and converts between them. decodeFileText keeps valid UTF-8 and
 * reads anything else as Windows-1252; encodeFileText chooses Windows-1252 only where
 * decodeFileText would read it back as such. Validation steps over plain runs with skipAscii and
 * judges the other bytes with sequenceLength. Utf8Checker applies the same test to text arriving
 * in pieces, carrying a sequence cut at the end of one piece into the next.
 */
#include "files/Encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace nivlaro {

namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of Windows-1252 is Latin-1.
constexpr std::array<char32_t, 32> High1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t charOf1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? High1252[byte - 0x80] : char32_t{byte};
}

// The byte of a character, or -1 when Windows-1252 has none.
int byteOf1252(char32_t c) {
    // Characters U+0080 to U+009F are left to the table, which holds just five of them (0x81,
    // 0x8D, 0x8F, 0x90, 0x9D); the others, such as U+0080, give -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (std::size_t i = 0; i < High1252.size(); ++i)
        if (High1252[i] == c)
            return static_cast<int>(0x80 + i);
    return -1;
}

// Writes at most three bytes, so c must be below 0x10000; the largest value in High1252 is 0x2122.
// For example 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at p (at most end - p bytes), or 0 when it is not one.
std::size_t sequenceLength(const unsigned char* p, const unsigned char* end) {
    // Reads a byte at once, so p must be before end.
    const unsigned char b = *p;
    const std::size_t left = static_cast<std::size_t>(end - p);
    if (b < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so the range starts at 0xC2.
    if (b >= 0xC2 && b <= 0xDF)
        return left >= 2 && isContinuation(p[1]) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (left < 3 || !isContinuation(p[1]) || !isContinuation(p[2]))
            return 0;
        if (b == 0xE0 && p[1] < 0xA0) // overlong
            return 0;
        if (b == 0xED && p[1] >= 0xA0) // surrogate
            return 0;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (left < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]))
            return 0;
        if (b == 0xF0 && p[1] < 0x90) // overlong
            return 0;
        if (b == 0xF4 && p[1] >= 0x90) // above U+10FFFF
            return 0;
        return 4;
    }
    return 0;
}

constexpr std::uint64_t HighBits = 0x8080808080808080ULL;

// Skips a run of ASCII bytes eight at a time.
const unsigned char* skipAscii(const unsigned char* p, const unsigned char* end) {
    while (end - p >= 8) {
        std::uint64_t word;
        // memcpy allows the load from any alignment.
        std::memcpy(&word, p, sizeof word);
        // A set top bit marks a byte outside ASCII, whatever the byte order. The loop below then
        // finds the exact byte, and also covers a rest shorter than eight.
        if (word & HighBits)
            break;
        p += 8;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

// The length a sequence with this lead byte must have, or 0 for a byte no sequence starts with.
std::size_t lengthOfLead(unsigned char b) {
    // The ranges must match those in sequenceLength, because feed compares the two results.
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

} // namespace

void Utf8Checker::feed(std::string_view piece) {
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const auto* end = p + piece.size();
    // Once a piece has failed, later ones cannot make the text valid again.
    if (!valid_)
        return;
    if (carried_ > 0) {
        // carry_[0] is a lead byte already found valid, so needed is at least 2. With E2 82
        // carried and AC starting this piece, one byte is taken and the three are judged together.
        const std::size_t needed = lengthOfLead(carry_[0]);
        while (carried_ < needed && p < end)
            carry_[carried_++] = *p++;
        // The piece was too short to finish the sequence; the bytes wait for the next call.
        if (carried_ < needed)
            return;
        if (sequenceLength(carry_, carry_ + carried_) != needed) {
            valid_ = false;
            return;
        }
        carried_ = 0;
    }
    for (;;) {
        p = skipAscii(p, end);
        if (p == end)
            return;
        const std::size_t needed = lengthOfLead(*p);
        if (needed == 0) {
            valid_ = false;
            return;
        }
        // The sequence is cut by the end of the piece. At most three bytes are stored, and their
        // continuation bytes are checked only when the sequence is complete. If no more text
        // comes, carried_ stays above 0 while valid_ is still true.
        if (static_cast<std::size_t>(end - p) < needed) {
            while (p < end)
                carry_[carried_++] = *p++;
            return;
        }
        if (sequenceLength(p, end) != needed) {
            valid_ = false;
            return;
        }
        p += needed;
    }
}

bool isAscii(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    return skipAscii(p, end) == end;
}

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    for (;;) {
        p = skipAscii(p, end);
        if (p == end)
            return true;
        // p is before end here, as sequenceLength requires. Empty input has already returned true.
        const std::size_t length = sequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
}

std::string decodeWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char* ascii = skipAscii(p, end);
        // ASCII is the same in both encodings, so whole runs are copied; only the byte that
        // stopped the run is converted.
        out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(ascii - p));
        if (ascii == end)
            break;
        appendUtf8(out, charOf1252(*ascii));
        p = ascii + 1;
    }
    return out;
}

std::optional<std::string> encodeWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const std::size_t length = sequenceLength(p, end);
        char32_t c = 0;
        switch (length) {
        case 1:
            c = p[0];
            break;
        case 2:
            // The masks strip the marker bits: C3 A9 gives 3 << 6 | 0x29, which is 0xE9.
            c = (char32_t{p[0]} & 0x1F) << 6 | (p[1] & 0x3F);
            break;
        case 3:
            c = (char32_t{p[0]} & 0x0F) << 12 | (char32_t{p[1]} & 0x3F) << 6 | (p[2] & 0x3F);
            break;
        default: // invalid, or beyond the Basic Multilingual Plane
            return std::nullopt;
        }
        const int byte = byteOf1252(c);
        // One character without a byte rejects the whole text, so no partial result is returned.
        if (byte < 0)
            return std::nullopt;
        out += static_cast<char>(byte);
        p += length;
    }
    return out;
}

std::string decodeFileText(std::string_view bytes) {
    // UTF-8 wins where both readings are possible: C3 A9 is taken as one character, not as two of
    // Windows-1252.
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return decodeWindows1252(bytes);
}

std::string encodeFileText(std::string_view utf8) {
    // ASCII needs no conversion, and bytes that are not UTF-8 pass through unchanged.
    if (isAscii(utf8) || !isValidUtf8(utf8))
        return std::string(utf8);
    std::optional<std::string> narrow = encodeWindows1252(utf8);
    // The narrow form must not look like UTF-8. U+00C3 U+00A9 would narrow to C3 A9, which
    // decodeFileText reads as the single U+00E9, so such text stays UTF-8.
    if (!narrow || isValidUtf8(*narrow))
        return std::string(utf8);
    // Without the move the string inside the optional would be copied.
    return std::move(*narrow);
}

} // namespace nivlaro
