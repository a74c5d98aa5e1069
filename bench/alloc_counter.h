// Counts heap allocations in the benchmark binary (global operator new is replaced here), so a
// benchmark can show that a steady frame allocates nothing.
#pragma once

#include <cstdint>

namespace bench {

// Allocations made by the main thread so far.
std::uint64_t allocationCount();
// While set, called on every allocation (it must not allocate).
void setAllocationHook(void (*hook)());

}  // namespace bench
