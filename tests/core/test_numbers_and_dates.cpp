/*
 * Pins down how texts become numbers and dates and back, and how extended-precision arithmetic
 * reports its errors. Most tests walk a table of inputs and compare exact results, with the input
 * added to the failure message. Reals are read leniently, whereas whole numbers and dates are
 * refused with a message that quotes the text. The date tests pass the current year in, apart from
 * one that uses the clock. The power tests at the end compare results bit for bit with the C
 * library over samples from a fixed seed, so a failure can be repeated.
 */
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/ShownText.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

// Runs f and hands back the fault carried by the MathError it throws. Other exception types pass
// through to the test framework.
template <typename F> MathFault faultOf(F&& f) {
    try {
        f();
    } catch (const MathError& e) {
        return e.fault();
    }
    // The value returned below merely satisfies the signature. The recorded failure keeps a test
    // that expects InvalidOperation from passing when nothing was thrown.
    ADD_FAILURE() << "no arithmetic error";
    return MathFault::InvalidOperation;
}

} // namespace

// A text that is a number as a whole, leading spaces allowed, gets its normal value. Otherwise a
// fallback collects digits: it drops the sign, skips one decimal point and stops at the next
// character that is not a digit. So "1.5 " gives 15, "-2.50 m3" gives 250, "1e5 " gives 1 and
// "1.2.3" gives 12. With no digits collected the result is 0.
TEST(TextToReal, LenientReading) {
    struct Case {
        std::string text;
        double value;
    };
    const std::vector<Case> cases = {
        {"12.5", 12.5},
        {"  -3", -3},
        {"1e3", 1000},
        {"2.5E-1", 0.25},
        {"12 ", 12},
        {"1.5 ", 15},
        {"-2.50 m3", 250},
        {"1,5", 1},
        {"-3x", 3},
        {"1e5 ", 1},
        {"2.5e", 25},
        {"2.5e-", 25},
        {"1.2.3", 12},
        {"abc", 0},
        {"   ", 0},
        {"", 0},
        {"-", 0},
        {"+", 0},
        {".5", 0.5},
        {"5.", 5},
        {".", 0},
        {"+7.25", 7.25},
        {"\t5", 0},   // a tab is an ordinary character
        {"0.1", 0.1}, // the nearest double, whatever the route
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
        {"1e-400", 0},
        {"0e99999", 0},
        {"0.000000000000000000000000000000000000000000000000001e51", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textToReal(c.text), c.value) << "text '" << c.text << "'";
}

TEST(TextToReal, FaithfulToTheNearestDouble) {
    // Any faithful rounding is acceptable; these must come out exact or one unit off.
    for (const char* text : {"3.14159265358979323846", "2.2250738585072014e-308", "6.02214076e23",
                             "0.3", "1234567.891", "9007199254740993",
                             "123456789012345678901234567890", "1e-310", "8.5e-5"}) {
        const double expected = std::strtod(text, nullptr);
        const double got = textToReal(text);
        // The allowed error is the gap between the expected value and its neighbour towards zero,
        // so it scales with the number and also suits values as small as 1e-310.
        EXPECT_LE(std::fabs(got - expected), std::fabs(std::nextafter(expected, 0.0) - expected))
            << text;
    }
}

TEST(TextToReal, TooLargeForADoubleOverflows) {
    // The last exponent does not fit in 64 bits, so reading it must not wrap round to a small
    // number.
    for (const char* text : {"1e309", "-2e308", "1e5000", "1e99999999999999999999"})
        EXPECT_EQ(messageOf([&] { textToReal(text); }), "Floating point overflow") << text;
    // The whole-number fallback overflows the same way.
    EXPECT_EQ(messageOf([&] { textToReal(std::string(400, '9') + " "); }),
              "Floating point overflow");
}

// Halves round away from zero, so 2.5 gives 3 and -0.25 gives -0.3. A negative value that rounds
// to zero keeps its minus sign, but negative zero itself does not.
TEST(RealToText, FixedAndExponentForms) {
    struct Case {
        double value;
        int decimals;
        std::string text;
    };
    // Fixed form holds for zero and for magnitudes from 2^-116 up to, but not including, 1e36.
    // Outside that range the decimals argument is ignored: the text has two significant digits, a
    // four-digit exponent and a leading space where a minus would stand. Rounding can carry into
    // the exponent, as 9.96e40 becomes 1.0E+0041. Fixed form carries 18 significant digits and
    // fills the rest with zeros, which is why one third ends in 00 at 20 places.
    const std::vector<Case> cases = {
        {0.125, 2, "0.13"},
        {2.5, 0, "3"},
        {0.25, 1, "0.3"},
        {-0.25, 1, "-0.3"},
        {-0.04, 1, "-0.0"},
        {-0.0, 2, "0.00"},
        {0.0, 0, "0"},
        {0.0, 3, "0.000"},
        {9.96, 1, "10.0"},
        {99.96, 1, "100.0"},
        {0.05, 1, "0.1"},
        {0.0052, 2, "0.01"},
        {0.004, 1, "0.0"},
        {0.0049, 2, "0.00"},
        {1234567.891, 2, "1234567.89"},
        {1e20, 1, "100000000000000000000.0"},
        {12.5, 3, "12.500"},
        {-3.2018, 2, "-3.20"},
        {0.15, 1, "0.1"}, // the double just below 0.15: the first dropped digit is 4
        {1.0 / 3.0, 20, "0.33333333333333331500"},
        {1e36, 2, " 1.0E+0036"},
        {-2.46e-40, 3, "-2.5E-0040"},
        {9.96e40, 0, " 1.0E+0041"},
        {1.234e-300, 5, " 1.2E-0300"},
        {std::numeric_limits<double>::max(), 2, " 1.8E+0308"},
        {std::numeric_limits<double>::denorm_min(), 2, " 4.9E-0324"},
        {6.64613997892457936e35, 0, "664613997892457936000000000000000000"},
        {std::ldexp(1.0, -116), 2, "0.00"},
        {std::nextafter(std::ldexp(1.0, -116), 0.0), 2, " 1.2E-0035"},
        {std::numeric_limits<double>::infinity(), 2, "+Inf"},
        {-std::numeric_limits<double>::infinity(), 2, "-Inf"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "Nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(realToText(c.decimals, c.value), c.text)
            << "value " << c.value << " decimals " << c.decimals;
}

TEST(RealToText, DecimalsAreCappedAt216) {
    const std::string text = realToText(300, 1.5);
    // Two characters for "1." and 216 decimals, although 300 were asked for.
    EXPECT_EQ(text.size(), 2u + 216u);
    EXPECT_EQ(text, "1.5" + std::string(215, '0'));
    EXPECT_EQ(realToText(216, 1.5), text);
    // Places past the 18th significant digit are written as zeros.
    EXPECT_EQ(realToText(25, 1e-5), "0.0000100000000000000008000");
}

// Blanks are not treated as empty. They pass through unchanged, and textToInt then refuses them.
TEST(EmptyToZero, OnlyTheEmptyTextChanges) {
    EXPECT_EQ(emptyToZero(""), "0");
    EXPECT_EQ(emptyToZero("  "), "  ");
    EXPECT_EQ(emptyToZero("abc"), "abc");
}

// The value starts two characters after the first equals sign, which suits "Key = value" lines.
// Without a space the first character of the value is lost, so "Key=xyz" gives "yz". A text with
// no equals sign is handled as if the sign stood just before it, so it loses its first character.
TEST(ValueAfterEquals, SkipsOneCharacterAfterTheEquals) {
    EXPECT_EQ(valueAfterEquals("Mains Losses = 40.000"), "40.000");
    EXPECT_EQ(valueAfterEquals("Key=x"), "");
    EXPECT_EQ(valueAfterEquals("Key="), "");
    EXPECT_EQ(valueAfterEquals("Key=xyz"), "yz");
    EXPECT_EQ(valueAfterEquals("Key = a = b"), "a = b");
    EXPECT_EQ(valueAfterEquals("no equals"), "o equals");
    EXPECT_EQ(valueAfterEquals(""), "");
    // The character skipped is a whole character, not one byte of it.
    EXPECT_EQ(valueAfterEquals("Name =\xC3\xA9t\xC3\xA9"), "t\xC3\xA9");
    EXPECT_EQ(valueAfterEquals("\xC3\xA9t\xC3\xA9"), "t\xC3\xA9");
}

// Leading spaces, one sign and the hexadecimal prefixes $, x and 0x in either case are accepted.
// Hexadecimal digits fill a 32-bit pattern, so $FFFFFFFF is -1, and negating $80000000 gives the
// same minimum again. Leading zeros do not count towards the size limit.
TEST(StrToInt, AcceptedForms) {
    struct Case {
        std::string text;
        std::int32_t value;
    };
    const std::vector<Case> cases = {
        {"007", 7},
        {" 42", 42},
        {"+5", 5},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483647", 2147483647},
        {"0000000000002147483647", 2147483647},
        {"$1F", 31},
        {"-x10", -16},
        {"X10", 16},
        {"0x1f", 31},
        {"0XfF", 255},
        {"$FFFFFFFF", -1},
        {"$80000000", std::numeric_limits<std::int32_t>::min()},
        {"-$80000000", std::numeric_limits<std::int32_t>::min()},
        {"$000000007FFFFFFF", 2147483647},
        {"0", 0},
        {"-0", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textToInt(c.text), c.value) << "text '" << c.text << "'";
}

// Trailing spaces are refused although leading ones are accepted, and a tab is not a space. The
// range cases lie one past either end of 32 bits, and $100000000 needs a 33rd bit. "00x1" fails
// because the prefix allows just one zero.
TEST(StrToInt, RejectedFormsNameTheWholeText) {
    for (const char* text : {"1 ",
                             "1.0",
                             "1,000",
                             "12.5",
                             "",
                             "   ",
                             "-",
                             "+",
                             "2147483648",
                             "-2147483649",
                             "99999999999999999999",
                             "$",
                             "0x",
                             "$100000000",
                             "$1G",
                             "1e3",
                             "--1",
                             "+-1",
                             "0x-1",
                             "00x1",
                             "\t1"})
        EXPECT_EQ(messageOf([&] { textToInt(text); }),
                  "'" + shownValue(text).append("' is not a valid integer value"))
            << "text '" << text << "'";
}

TEST(IntToStr, Digits) {
    EXPECT_EQ(intToText(0), "0");
    EXPECT_EQ(intToText(-15), "-15");
    // The minimum has no positive counterpart in 32 bits, so its digits cannot be made by simply
    // negating it.
    EXPECT_EQ(intToText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

// Day 0 is 30 December 1899 and earlier dates are negative, so 1 January 1900 is day 2.
TEST(Dates, DayNumbersFrom30December1899) {
    EXPECT_EQ(encodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(encodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(encodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(encodeDate(1, 1, 1), -693593.0);
    EXPECT_EQ(encodeDate(9999, 12, 31), 2958465.0);
    EXPECT_EQ(dateToText(encodeDate(2000, 1, 1)), "01/01/2000");
    EXPECT_EQ(dateToText(encodeDate(2016, 3, 5)), "05/03/2016");
    EXPECT_EQ(dateToText(encodeDate(16, 3, 5)), "05/03/0016");
    // A fraction is a time of day and changes nothing.
    EXPECT_EQ(dateToText(36526.75), "01/01/2000");
    // The fraction is cut towards zero: -1.25 becomes day -1. Rounding down would give -2, the
    // 28th.
    EXPECT_EQ(dateToText(-1.25), "29/12/1899");
    // The message writes day and month without the padding that dateToText uses.
    EXPECT_EQ(messageOf([] { encodeDate(2015, 2, 29); }), "'29/2/2015' is not a valid date");
}

TEST(Dates, RoundTripEveryDayOfYears1To9999) {
    const double first = encodeDate(1, 1, 1);
    const double last = encodeDate(9999, 12, 31);
    // Mismatches are counted and checked once at the end, since the loop covers over 3.6 million
    // days and a failure for each would flood the output.
    int mismatches = 0;
    // The day before 1 January of year 1, so the first pass of the loop also meets the succession
    // check.
    CalendarDate previous{0, 12, 31};
    for (double day = first; day <= last; ++day) {
        const CalendarDate d = decodeDate(day);
        const std::string text = dateToText(day);
        // The 2016 has no effect here, because the text carries a four-digit year.
        if (textToDate(text, 2016) != day || encodeDate(d.year, d.month, d.day) != day)
            ++mismatches;
        // Consecutive day numbers are consecutive calendar days.
        const bool next = (d.day == previous.day + 1 && d.month == previous.month) ||
                          (d.day == 1 && (d.month == previous.month % 12 + 1));
        // December wraps to January through 12 % 12 + 1 = 1. The year is not compared in this
        // step; encoding the decoded date above covers it.
        if (!next)
            ++mismatches;
        previous = d;
    }
    EXPECT_EQ(mismatches, 0);
}

// The second argument supplies a missing year and places years of one or two digits in the hundred
// years that begin 50 years before it. For 2016 that is 1966 to 2065, so 66 means 1966 and 65
// means 2065. Three or more digits are taken literally, so 016 is year 16. One separator may
// follow a complete date.
TEST(StrToDate, AcceptedForms) {
    struct Case {
        std::string text;
        int year, month, day;
    };
    const std::vector<Case> cases = {
        {"5/3/2016", 2016, 3, 5},
        {"05/03/2016", 2016, 3, 5},
        {"  05 / 03 / 2016  ", 2016, 3, 5},
        {"05/03/2016/", 2016, 3, 5},
        {"05/03/2016 / ", 2016, 3, 5},
        {"05/03", 2016, 3, 5},
        {" 5 / 3 ", 2016, 3, 5},
        {"05/03/16", 2016, 3, 5},
        {"05/03/70", 1970, 3, 5},
        {"05/03/66", 1966, 3, 5},
        {"05/03/65", 2065, 3, 5},
        {"05/03/0", 2000, 3, 5},
        {"5/3/016", 16, 3, 5},
        {"5/3/0016", 16, 3, 5},
        {"0005/003/00002016", 2016, 3, 5}, // leading zeros are not significant
        {"29/02/2016", 2016, 2, 29},
        {"31/12/9999", 9999, 12, 31},
        {"01/01/0001", 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textToDate(c.text, 2016), encodeDate(c.year, c.month, c.day))
            << "text '" << c.text << "'";
}

TEST(StrToDate, TwoDigitYearsFollowTheCurrentYear) {
    // Seen from 2026 the window runs from 1976 to 2075, so 75 and 76 fall a century apart.
    EXPECT_EQ(textToDate("1/1/30", 2026), encodeDate(2030, 1, 1));
    EXPECT_EQ(textToDate("1/1/75", 2026), encodeDate(2075, 1, 1));
    EXPECT_EQ(textToDate("1/1/76", 2026), encodeDate(1976, 1, 1));
    EXPECT_EQ(textToDate("1/1", 2026), encodeDate(2026, 1, 1));
}

// A trailing separator is refused when no year precedes it, and so is a second one after the year.
// Year 0, a five-digit year, and days or months outside the calendar fail too, such as 29 February
// in 2015, which is no leap year.
TEST(StrToDate, RejectedFormsNameTheWholeText) {
    for (const char* text : {"31/02/2016", "05-03-2016", "05/03/20160", "05/03/2016 x",
                             "0/3/2016",   "05/03/",     "05/03//",     "05/03/2016//",
                             "",           " ",          "5",           "5/",
                             "/3/2016",    "29/02/2015", "05/13/2016",  "05/00/2016",
                             "32/01/2016", "05/03/0000", "05/03/2016.", "5.3.2016",
                             "10000/1/1",  "05/03 /"})
        EXPECT_EQ(messageOf([&] { textToDate(text, 2016); }),
                  std::string("'") + text + "' is not a valid date")
            << "text '" << text << "'";
}

TEST(StrToDate, WithoutAYearUsesTheClock) {
    // With no year argument, the missing year must agree with what currentYear reports.
    EXPECT_EQ(decodeDate(textToDate("05/03")).year, currentYear());
}

TEST(ArithmeticErrors, ExactMessages) {
    // A nonzero number over zero and zero over zero are different faults with different messages.
    EXPECT_EQ(messageOf([] { divide(1, 0); }), "Floating point division by zero");
    EXPECT_EQ(messageOf([] { divide(0, 0); }), "Invalid floating point operation");
    // 1e309 fits an Extended but not a double, so the error arises in the narrowing.
    EXPECT_EQ(messageOf([] { toDouble(1e309L); }), "Floating point overflow");
    EXPECT_EQ(messageOf([] { checked(std::numeric_limits<Extended>::quiet_NaN()); }),
              "Invalid floating point operation");
    EXPECT_EQ(messageOf([] { checked(std::numeric_limits<Extended>::infinity()); }),
              "Floating point overflow");
    EXPECT_EQ(toDouble(1e-400L), 0.0); // underflow is no error
    // invalidFloat returns the exception object and does not throw it, so its text can be read
    // directly.
    EXPECT_EQ(std::string(invalidFloat("1..2").what()),
              "'1..2' is not a valid floating point value");
}

// Whole exponents work for negative bases, and anything to the power 0 is 1, zero included. A zero
// base with a fractional exponent gives 0 even when that exponent is negative, whereas a negative
// whole exponent is a division by zero.
TEST(Power, EdgeRules) {
    struct Case {
        Extended x, y, value;
    };
    const std::vector<Case> cases = {
        {0, 0, 1},
        {5, 0, 1},
        {-2, 3, -8},
        {2, -2, 0.25},
        {0, 1.5, 0},
        {0, 1, 0},
        {0, -1.5, 0},
        {0.9L, 1.5L, 0.85381496824546L},
        {1, 0.5, 1},
        {4, 0.5, 2},
        {-2, -1, -0.5},
        {2, 62, 4611686018427387904.0L},
        {-1, 2147483647, -1},
        {1, 1e12L, 1},
    };
    // The tolerance is relative to the expected value, so a case that expects 0 must match
    // exactly.
    for (const Case& c : cases)
        EXPECT_NEAR(static_cast<double>(power(c.x, c.y)), static_cast<double>(c.value),
                    1e-12 * std::fabs(static_cast<double>(c.value)))
            << c.x << " ^ " << c.y;
    EXPECT_EQ(faultOf([] { power(-2, 1.5); }), MathFault::InvalidOperation);
    // 2^32 is a whole number but lies outside the 32-bit range, and a negative base is then
    // refused as it is for a fraction. The exponent 2147483647 in the table still works.
    EXPECT_EQ(faultOf([] { power(-1, 4294967296.0L); }), MathFault::InvalidOperation);
    EXPECT_EQ(faultOf([] { power(0, -1); }), MathFault::DivisionByZero);
    EXPECT_EQ(faultOf([] { power(0, -2); }), MathFault::DivisionByZero);
    // The largest Extended is about 1.2e4932, so both the whole and the fractional exponent
    // overflow.
    EXPECT_EQ(faultOf([] { power(10, 5000); }), MathFault::Overflow);
    EXPECT_EQ(faultOf([] { power(10, 5000.5L); }), MathFault::Overflow);
}

namespace {

// The 80 value bits of an extended number (the rest is padding).
bool sameBits(Extended a, Extended b) {
    // Ten bytes are the 80 value bits; comparing the padding as well could report false
    // differences. Unlike ==, this tells -0 from +0.
    return std::memcmp(&a, &b, 10) == 0;
}

// Uniform in [lo, hi) with all 64 mantissa bits in play.
struct Sampler {
    // The fixed seed gives the same samples on every run.
    std::mt19937_64 engine{20240607};
    Extended uniform(Extended lo, Extended hi) {
        return lo + (hi - lo) * (static_cast<Extended>(engine()) / 0x1p64L);
    }
    // Both ends are included: -200 to 200 spans 401 values. lo must not exceed hi, or the divisor
    // is no longer a positive count.
    int integer(int lo, int hi) { return lo + static_cast<int>(engine() % (hi - lo + 1)); }
};

} // namespace

// Exp2 and Log2 run inline where they can; wherever that is they must give the library's bits.
TEST(Power, Exp2AndLog2AreTheLibrarysBitForBit) {
    Sampler s;
    // Fixed cases come first, since random draws would hardly hit them: both zeros, whole and half
    // values, and tiny powers of two.
    std::vector<Extended> exponents = {0.0L,     -0.0L,   0.5L,     -0.5L,     1.0L,    1000.0L,
                                       -1000.0L, 1000.5L, 0x1p-64L, -0x1p-64L, 0x1p-65L};
    // 2^-16440 is below the smallest normal Extended, so a subnormal argument is covered as well.
    std::vector<Extended> arguments = {
        1.0L,       0.5L,        2.0L,
        0.71L,      1.29L,       0x1p-16000L,
        0x1p16000L, 0x1p-16440L, std::numeric_limits<Extended>::max()};
    for (int i = 0; i < 300000; ++i) {
        exponents.push_back(s.uniform(-1100, 1100));
        // Scaling by a random power of two down to 2^-80 reaches tiny exponents, which a plain
        // uniform draw would almost always miss.
        exponents.push_back(s.uniform(-1, 1) * std::ldexp(1.0L, -s.integer(0, 80)));
        // halves and their neighbours, where the rounding to a whole number decides
        const Extended half = s.integer(-200, 200) + 0.5L;
        exponents.push_back(half);
        exponents.push_back(std::nextafter(half, s.integer(0, 1) ? 1e9L : -1e9L));
        exponents.push_back(s.integer(-1000, 1000));

        arguments.push_back(s.uniform(0, 2));
        // Arguments close to 1 have logarithms close to 0, where a small difference in method
        // shows up in the last bits.
        arguments.push_back(1 + s.uniform(-1, 1) * std::ldexp(1.0L, -s.integer(0, 70)));
        arguments.push_back(std::ldexp(s.uniform(0.5L, 1), s.integer(-16000, 16000)));
        // either side of the switch between the two logarithm instructions
        const Extended edge = s.integer(0, 1) ? 1.29L : 0.71L;
        arguments.push_back(edge + s.uniform(-1e-3L, 1e-3L));
    }
    int exp2Differing = 0;
    // Every difference is counted, but just the first five are printed; the totals are checked
    // after both loops.
    for (const Extended z : exponents)
        if (!sameBits(exp2(z), std::exp2l(z)) && ++exp2Differing <= 5)
            ADD_FAILURE() << "Exp2 differs at " << std::hexfloat << z;
    int log2Differing = 0;
    for (const Extended x : arguments)
        if (!sameBits(log2(x), std::log2l(x)) && ++log2Differing <= 5)
            ADD_FAILURE() << "Log2 differs at " << std::hexfloat << x;
    EXPECT_EQ(exp2Differing, 0);
    EXPECT_EQ(log2Differing, 0);
}

// A fractional power is 2^(y * log2 x) as the library computes both, to the last bit.
TEST(Power, FractionalPowersAreTheLibraryFormula) {
    Sampler s;
    int differing = 0;
    for (int i = 0; i < 200000; ++i) {
        // Gives bases from 0.00002 to 4, on both sides of 1, so the logarithm takes both signs.
        const Extended x = s.integer(1, 200000) / 1000.0L / 50; // pressures to 0.001 m
        const Extended y = s.uniform(-3, 3);
        // One object holds the base for both exponents, so the second result also shows that
        // reusing the logarithm changes no bit.
        PowersOf powers(x);
        const Extended first = powers(y);
        const Extended second = powers(y / 2); // the shared logarithm
        // y / 2 * log2 x is evaluated from left to right, halving y first, just as the call above
        // passes y / 2.
        if ((!sameBits(first, std::exp2l(y * std::log2l(x))) ||
             !sameBits(second, std::exp2l(y / 2 * std::log2l(x)))) &&
            ++differing <= 5)
            ADD_FAILURE() << x << " ^ " << y;
    }
    EXPECT_EQ(differing, 0);
    // The starting values differ from what the first call should report, so a fault that was never
    // set would be noticed. Each later call likewise expects a different fault from the one before
    // it.
    Extended result = -1;
    MathFault fault = MathFault::Overflow;
    // tryPower reports failure through its return value and the fault argument, where power
    // throws.
    EXPECT_FALSE(PowersOf(-2).tryPower(1.5, result, fault));
    EXPECT_EQ(fault, MathFault::InvalidOperation);
    EXPECT_FALSE(PowersOf(0).tryPower(-3, result, fault));
    EXPECT_EQ(fault, MathFault::DivisionByZero);
    EXPECT_FALSE(PowersOf(10).tryPower(5000.5L, result, fault));
    EXPECT_EQ(fault, MathFault::Overflow);
    EXPECT_EQ(result, -1); // untouched by a failing power
}
