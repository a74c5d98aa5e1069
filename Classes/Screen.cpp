#include "Screen.h"

#include <cstddef>

namespace {
// The block sizes actions and their callables take, and how many of each a busy screen has
// alive at once (the face's expressions overlapping a step's effects and hints), with room
// to spare.
constexpr std::size_t kBlockStep = 16;
constexpr std::size_t kLargestBlock = 256;
constexpr std::size_t kBlocksEach = 96;
// Timers alive at once on a busy screen: its own steps', the face's, every burst's.
constexpr std::size_t kTimers = 128;
}  // namespace

void readyForPlay() {
    for (std::size_t n = kBlockStep; n <= kLargestBlock; n += kBlockStep) {
        engine::pool::reserve(n, kBlocksEach);
    }
    Services::director().scheduler().reserve(kTimers);
}
