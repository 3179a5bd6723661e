#pragma once
// Extended-precision arithmetic: checked division and conversion, the run-time power
// function and its edge rules.

#include "model/Error.h"
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace nivlaro {

// Formulas are carried in 80-bit extended precision (long double on x86-64 g++).
using Extended = long double;

// Raises the arithmetic error that a non-finite x stands for: NaN is an invalid operation,
// an infinity an overflow.
[[noreturn]] void raiseNonFinite(Extended x);

// Returns x unchanged when it is finite, else raises its arithmetic error.
inline Extended checked(Extended x) {
    if (!std::isfinite(x)) [[unlikely]]
        raiseNonFinite(x);
    return x;
}
[[noreturn]] void raiseDivisionByZero(Extended x); // invalid for 0/0 and NaN/0
// x / y, raising "Floating point division by zero" for y == 0 (and invalid for 0/0).
inline Extended divide(Extended x, Extended y) {
    if (y == 0) [[unlikely]]
        raiseDivisionByZero(x);
    return checked(x / y);
}
// Rounds to a double; raises overflow when a finite value does not fit.
inline double toDouble(Extended x) {
    const double d = static_cast<double>(x);
    if (!std::isfinite(d)) [[unlikely]]
        raiseNonFinite(x);
    return d;
}

// 2 to the power z and the base-2 logarithm in extended precision, bit for bit what
// std::exp2 and std::log2 give for a long double. On x86-64 with the GNU C library they run
// on the x87 unit inline, without the library's call and its error handling; arguments
// outside the ranges below, and every other platform, take the library call.
#if defined(__x86_64__) && defined(__GLIBC__)
#define NIVLARO_X87_MATH 1
static_assert(std::numeric_limits<Extended>::digits == 64, "x87 extended precision");
#endif

// The nearest whole number to x, halves to even, for |x| < 2^62: adding 1.5 * 2^63 leaves
// no fraction bits in the 64-bit mantissa, so the sum rounds by the hardware's own rule
// without a change of the x87 control word.
inline Extended roundToWhole(Extended x) {
    constexpr Extended Shift = 0x1.8p63L;
    return (x + Shift) - Shift;
}

inline Extended exp2(Extended z) {
#ifdef NIVLARO_X87_MATH
    // 2^z = 2^n * 2^f with n the nearest whole number, so |f| <= 1/2 lies in F2XM1's
    // range of -1 to 1 and f = z - n is exact. Within +-1000 the scale 2^n is a double and
    // the product stays normal, so scaling is exact. Tiny arguments, where the library
    // rounds 1 + z on its own, go to the library like the rest.
    const Extended magnitude = std::fabs(z);
    if (magnitude >= 0x1p-64L && magnitude <= 1000) { // false for NaN
        const Extended n = roundToWhole(z);
        Extended m;
        asm("f2xm1" : "=t"(m) : "0"(z - n));
        const auto exponent = static_cast<std::int64_t>(static_cast<double>(n)) + 1023;
        const auto scale = std::bit_cast<double>(static_cast<std::uint64_t>(exponent) << 52);
        return (m + 1) * scale;
    }
#endif
    return std::exp2(z);
}

inline Extended log2(Extended x) {
#ifdef NIVLARO_X87_MATH
    // FYL2X gives 1 * log2(x). Close to 1 the logarithm is small and FYL2XP1 on x - 1 (exact
    // there) keeps its relative precision; 0.29 lies inside that instruction's documented
    // range of |x - 1| < 1 - sqrt(2)/2.
    if (x > 0 && x <= std::numeric_limits<Extended>::max()) { // false for NaN
        const Extended d = x - 1;
        Extended result;
        if (std::fabs(d) < 0.29L)
            asm("fyl2xp1" : "=t"(result) : "0"(d), "u"(1.0L) : "st(1)");
        else
            asm("fyl2x" : "=t"(result) : "0"(x), "u"(1.0L) : "st(1)");
        return result;
    }
#endif
    return std::log2(x);
}

// An exponent of Power with its kind, a whole number within 32 bits or not, settled once
// for raising many bases to it.
class Exponent {
public:
    explicit Exponent(Extended y)
        : value_(y), whole_(std::fabs(y) <= 2147483647.0L && roundToWhole(y) == y) {}
    Extended value() const { return value_; }
    bool whole() const { return whole_; }

private:
    Extended value_;
    bool whole_;
};

// Powers of one base, each equal to Power(x, y); the base's logarithm is taken only once.
class PowersOf {
public:
    explicit PowersOf(Extended x) : x_(x) {}
    // Takes the logarithm now that tryPower would take at its first use, so that threads may
    // then share this object; the powers come out the same.
    void prepare() {
        if (x_ > 0 && std::isnan(log2_))
            log2_ = log2(x_);
    }
    // Power(x, y); raises MathError as the power fails.
    Extended operator()(const Exponent& y) {
        Extended result;
        MathFault fault;
        if (!tryPower(y, result, fault)) [[unlikely]]
            throw MathError(fault);
        return result;
    }
    Extended operator()(Extended y) { return (*this)(Exponent(y)); }
    // The same power without raising: false, with the fault, where operator() would raise.
    bool tryPower(const Exponent& y, Extended& result, MathFault& fault) {
        if (y.whole()) [[unlikely]]
            return wholePower(y.value(), result, fault);
        if (!(x_ > 0)) [[unlikely]]
            return nonPositiveBase(result, fault);
        if (std::isnan(log2_))
            log2_ = log2(x_);
        const Extended power = exp2(y.value() * log2_);
        if (!finite(power, fault)) [[unlikely]]
            return false;
        result = power;
        return true;
    }
    bool tryPower(Extended y, Extended& result, MathFault& fault) {
        return tryPower(Exponent(y), result, fault);
    }

private:
    bool wholePower(Extended y, Extended& result, MathFault& fault) const;
    bool nonPositiveBase(Extended& result, MathFault& fault) const; // 0, or fails
    static bool finite(Extended x, MathFault& fault) {
        if (std::isfinite(x)) [[likely]]
            return true;
        fault = std::isnan(x) ? MathFault::InvalidOperation : MathFault::Overflow;
        return false;
    }
    Extended x_;
    Extended log2_ = std::numeric_limits<Extended>::quiet_NaN(); // NaN until it is taken
};

// The run-time power function with its edge rules (whole exponents by repeated squaring).
inline Extended power(Extended x, Extended y) {
    return PowersOf(x)(y);
}

} // namespace nivlaro
