#include "model/Extended.h"

namespace nivlaro {

void raiseNonFinite(Extended x) {
    // A finite x here is one too large for a double.
    throw MathError(std::isnan(x) ? MathFault::InvalidOperation : MathFault::Overflow);
}

void raiseDivisionByZero(Extended x) {
    if (x == 0 || std::isnan(x))
        throw MathError(MathFault::InvalidOperation);
    throw MathError(MathFault::DivisionByZero);
}

bool PowersOf::nonPositiveBase(Extended& result, MathFault& fault) const {
    if (x_ == 0) {
        result = 0;
        return true;
    }
    fault = MathFault::InvalidOperation; // a negative base, or NaN
    return false;
}

bool PowersOf::wholePower(Extended y, Extended& result, MathFault& fault) const {
    // Repeated squaring over the bits of |y|; the conversion goes through a double, which
    // holds the whole number exactly, to keep the x87 control word as it is.
    auto bits = static_cast<std::uint32_t>(static_cast<double>(std::fabs(y)));
    Extended power = 1;
    Extended base = x_;
    while (bits != 0) {
        if (bits & 1u)
            power *= base;
        bits >>= 1;
        if (bits != 0)
            base *= base;
    }
    if (!finite(power, fault))
        return false;
    if (y < 0) {
        if (power == 0) {
            fault = MathFault::DivisionByZero;
            return false;
        }
        power = 1 / power;
        if (!finite(power, fault))
            return false;
    }
    result = power;
    return true;
}

} // namespace nivlaro
