#include "analysis/Sensitivity.h"

// Placeholder bodies until the engine is built.
namespace nivlaro {
std::uint32_t RandomGenerator::SeedFromClock() { return 0; }
} // namespace nivlaro
