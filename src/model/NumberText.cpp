#include "model/NumberText.h"

#include "model/Error.h"
#include "model/Extended.h"
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace nivlaro {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Exact in the 64-bit mantissa up to 10^27.
constexpr std::array<Extended, 28> ExactTens = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};

Extended tenTo(int k) {
    if (k < static_cast<int>(ExactTens.size()))
        return ExactTens[static_cast<std::size_t>(k)];
    return std::pow(10.0L, static_cast<Extended>(k));
}

// Digits beyond this many significant ones cannot change the extended value; they only
// shift the decimal exponent, which keeps huge digit runs from overflowing the mantissa.
constexpr int MaxKeptDigits = 36;
// Decimal exponents past these bounds give an infinite value or 0 whatever the digits.
constexpr int ExponentLimit = 5120;

} // namespace

double textToReal(std::string_view text) {
    if (text.empty())
        return 0.0; // emptyToZero gives "0"
    const std::size_t end = text.size();
    std::size_t pos = 0;
    while (pos < end && text[pos] == ' ')
        ++pos;
    bool negative = false;
    bool hasSign = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        hasSign = true;
        ++pos;
    }

    // All mantissa digits, before and after the point run together: digits = kept * 10^dropped.
    // The first 19 significant digits gather in an integer, where they are exact as they are
    // in the 64-bit mantissa, and go over to extended precision only when more follow.
    std::uint64_t leading = 0;
    Extended kept = 0;
    bool wide = false; // kept holds the digits, not leading
    int keptCount = 0; // significant digits in kept
    std::int64_t dropped = 0;
    std::int64_t fractionDigits = 0;
    auto takeDigit = [&](char c) {
        if (!wide) {
            if (keptCount < 19) {
                leading = leading * 10 + static_cast<unsigned>(c - '0');
                if (leading != 0)
                    ++keptCount;
                return;
            }
            kept = static_cast<Extended>(leading);
            wide = true;
        }
        if (keptCount < MaxKeptDigits) {
            kept = kept * 10 + (c - '0');
            if (kept != 0)
                ++keptCount;
        } else {
            ++dropped;
        }
    };
    // The value where the text stops early: the mantissa digits as one whole number.
    auto wholeNumber = [&]() -> double {
        if (!wide)
            kept = static_cast<Extended>(leading);
        if (kept == 0)
            return 0.0;
        if (dropped >= ExponentLimit)
            throw MathError(MathFault::Overflow);
        return toDouble(kept * tenTo(static_cast<int>(dropped)));
    };

    const std::size_t mantissaStart = pos;
    while (pos < end && isDigit(text[pos]))
        takeDigit(text[pos++]);
    if (pos < end && text[pos] == '.') {
        ++pos;
        while (pos < end && isDigit(text[pos])) {
            takeDigit(text[pos++]);
            ++fractionDigits;
        }
    }
    if (hasSign && pos == end && pos == mantissaStart)
        return 0.0; // a lone sign still needs a digit

    std::int64_t exponent = 0;
    if (pos < end && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
            negativeExponent = text[pos] == '-';
            ++pos;
        }
        if (pos == end || !isDigit(text[pos]))
            return wholeNumber();
        while (pos < end && isDigit(text[pos])) {
            if (exponent < 1'000'000'000'000)
                exponent = exponent * 10 + (text[pos] - '0');
            ++pos;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (pos != end)
        return wholeNumber();

    if (!wide)
        kept = static_cast<Extended>(leading);
    double value = 0.0;
    if (kept != 0) {
        const std::int64_t scale = exponent + dropped - fractionDigits;
        if (scale >= ExponentLimit)
            throw MathError(MathFault::Overflow);
        if (scale > -ExponentLimit) {
            const int k = static_cast<int>(scale);
            value = toDouble(k >= 0 ? kept * tenTo(k) : kept / tenTo(-k));
        }
    }
    return negative ? -value : value;
}

namespace {

// realToText for 0 to 3 decimals of a magnitude below 1e12 without the 18-digit machinery:
// the exact binary value rounded half up. Returns the length written, or 0 where realToText
// must decide: huge and tiny magnitudes, and values so near a half of the last place that
// the 18-digit rounding could tip the result.
std::size_t fixedFewDecimals(int decimals, double value, char* out) {
    static constexpr std::uint64_t Tens[] = {1, 10, 100, 1000};
    const double magnitude = std::fabs(value);
    if (decimals < 0 || decimals > 3 || !(magnitude < 1e12) ||
        (magnitude != 0.0 && magnitude < 1e-30))
        return 0;
    const std::uint64_t ten = Tens[decimals];
    std::uint64_t rounded = 0; // in units of the last place
    if (magnitude != 0.0) {
        // magnitude = mantissa * 2^exponent exactly; mantissa * 1000 fits in 63 bits.
        const auto bits = std::bit_cast<std::uint64_t>(magnitude);
        const std::uint64_t mantissa =
            (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        const int exponent = static_cast<int>(bits >> 52) - 1075;
        const std::uint64_t scaled = mantissa * ten;
        // Below 1e12 the exponent is negative. From -64 down the value in last places stays
        // below 0.49 and the result is zero.
        if (exponent > -64) {
            const int shift = -exponent;
            const std::uint64_t one = std::uint64_t{1} << shift;
            const std::uint64_t twiceFraction = (scaled & (one - 1)) << 1;
            // |fraction - 1/2| against 1e-15 of the value, far above the 18-digit rounding.
            const std::uint64_t distance =
                twiceFraction > one ? twiceFraction - one : one - twiceFraction;
            if (static_cast<double>(distance) <=
                static_cast<double>(mantissa) * 2e-15 * static_cast<double>(ten))
                return 0;
            rounded = (scaled >> shift) + (twiceFraction > one ? 1 : 0);
        }
    }
    char* p = out;
    if (value < 0) // also when every digit shown is 0; negative zero is not below zero
        *p++ = '-';
    p = std::to_chars(p, p + 24, rounded / ten).ptr;
    if (decimals > 0) {
        *p++ = '.';
        auto fraction = static_cast<unsigned>(rounded % ten);
        for (int place = decimals - 1; place >= 0; --place) {
            p[place] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        p += decimals;
    }
    return static_cast<std::size_t>(p - out);
}

} // namespace

std::size_t realToText(int decimals, double value, char* out) {
    if (const std::size_t length = fixedFewDecimals(decimals, value, out))
        return length;
    const std::string text = realToTextInFull(decimals, value);
    std::copy(text.begin(), text.end(), out);
    return text.size();
}

std::string realToText(int decimals, double value) {
    char buffer[RealTextCapacity];
    return std::string(buffer, realToText(decimals, value, buffer));
}

std::string realToTextInFull(int decimals, double value) {
    if (std::isnan(value))
        return "Nan";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    if (decimals < 0)
        decimals = 0;
    if (decimals > 216)
        decimals = 216;

    const double magnitude = std::fabs(value);
    // The magnitude to 18 significant digits: digits[0] stands at the place 10^exp10.
    std::array<int, 19> digits{};
    int exp10 = 0;
    if (magnitude != 0) {
        char buffer[40];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                          std::chars_format::scientific, 17);
        digits[0] = buffer[0] - '0';
        for (int i = 1; i < 18; ++i)
            digits[static_cast<std::size_t>(i)] = buffer[i + 1] - '0';
        // "d.ddddddddddddddddde+XX": the exponent's sign at 20, its digits after it.
        for (const char* p = buffer + 21; p < result.ptr; ++p)
            exp10 = exp10 * 10 + (*p - '0');
        if (buffer[20] == '-')
            exp10 = -exp10;
    }

    // Keeps the first `count` digits, rounding on the first dropped one. A carry out past the
    // first digit leaves 1 followed by zeros and raises exp10 by one.
    auto roundTo = [&](int count) {
        if (count >= 18)
            return;
        if (count < 0) {
            digits.fill(0);
            return;
        }
        const bool up = digits[static_cast<std::size_t>(count)] >= 5;
        for (int i = count; i < 19; ++i)
            digits[static_cast<std::size_t>(i)] = 0;
        if (!up)
            return;
        int i = count - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == 9)
            digits[static_cast<std::size_t>(i--)] = 0;
        if (i >= 0) {
            ++digits[static_cast<std::size_t>(i)];
        } else {
            digits.fill(0);
            digits[0] = 1;
            ++exp10;
        }
    };

    const bool exponentForm =
        magnitude > 6.64613997892457936e35 || (magnitude != 0 && magnitude < std::ldexp(1.0, -116));
    if (exponentForm) {
        roundTo(2);
        std::string text;
        text += value < 0 ? '-' : ' ';
        text += static_cast<char>('0' + digits[0]);
        text += '.';
        text += static_cast<char>('0' + digits[1]);
        text += 'E';
        text += exp10 < 0 ? '-' : '+';
        const int e = exp10 < 0 ? -exp10 : exp10;
        text += static_cast<char>('0' + e / 1000 % 10);
        text += static_cast<char>('0' + e / 100 % 10);
        text += static_cast<char>('0' + e / 10 % 10);
        text += static_cast<char>('0' + e % 10);
        return text;
    }

    if (magnitude != 0)
        roundTo(exp10 + 1 + decimals);
    auto digitAt = [&](int place) { // the digit at 10^place
        const int index = exp10 - place;
        return index >= 0 && index < 18 ? digits[static_cast<std::size_t>(index)] : 0;
    };
    std::string text;
    text.reserve(static_cast<std::size_t>(decimals) + 40);
    if (value < 0)
        text += '-';
    if (magnitude == 0 || exp10 < 0) {
        text += '0';
    } else {
        for (int place = exp10; place >= 0; --place)
            text += static_cast<char>('0' + digitAt(place));
    }
    if (decimals > 0) {
        text += '.';
        for (int place = -1; place >= -decimals; --place)
            text += static_cast<char>('0' + (magnitude == 0 ? 0 : digitAt(place)));
    }
    return text;
}

std::string emptyToZero(std::string_view text) {
    return text.empty() ? std::string("0") : std::string(text);
}

namespace {
// Length of the UTF-8 sequence that starts with the byte c (1 for stray bytes).
std::size_t charLength(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8)
        return 4;
    if (c >= 0xE0)
        return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0)
        return 2;
    return 1;
}
} // namespace

std::string valueAfterEquals(std::string_view line) {
    const std::size_t equals = line.find('=');
    std::size_t skip = equals == std::string_view::npos ? 0 : equals + 1;
    if (skip >= line.size())
        return {};
    skip += charLength(static_cast<unsigned char>(line[skip]));
    if (skip >= line.size())
        return {};
    return std::string(line.substr(skip));
}

std::int32_t textToInt(std::string_view text) {
    const std::size_t end = text.size();
    std::size_t pos = 0;
    while (pos < end && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    bool hex = false;
    if (pos < end && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        hex = true;
        ++pos;
    } else if (pos + 1 < end && text[pos] == '0' &&
               (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        hex = true;
        pos += 2;
    }

    std::uint64_t magnitude = 0;
    const std::size_t digitsStart = pos;
    if (hex) {
        int significant = 0;
        while (pos < end && hexValue(text[pos]) >= 0) {
            magnitude = magnitude * 16 + static_cast<std::uint64_t>(hexValue(text[pos]));
            if (magnitude != 0 && ++significant > 8)
                throw invalidInteger(text);
            ++pos;
        }
    } else {
        const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
        while (pos < end && isDigit(text[pos])) {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[pos] - '0');
            if (magnitude > limit)
                throw invalidInteger(text);
            ++pos;
        }
    }
    if (pos == digitsStart || pos != end)
        throw invalidInteger(text);

    // Hexadecimal numbers are taken as 32 bits; negation wraps as the machine does.
    auto bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

std::string intToText(std::int32_t n) {
    return std::to_string(n);
}

double checkStorableReal(double value) {
    if (!isStorableReal(value)) [[unlikely]]
        throw MathError(std::isnan(value) ? MathFault::InvalidOperation : MathFault::Overflow);
    return value;
}

} // namespace nivlaro
