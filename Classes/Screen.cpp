#include "Screen.h"

#include <cstddef>

namespace {
// The block sizes actions and their callables take, and how many of each a busy screen has
// alive at once (the face's expressions overlapping a step's effects and hints), with room
// to spare.
constexpr std::size_t kBlockStep = 16;
constexpr std::size_t kLargestBlock = 256;
constexpr std::size_t kBlocksEach = 64;
}  // namespace

void readyForPlay() {
    for (std::size_t n = kBlockStep; n <= kLargestBlock; n += kBlockStep) {
        engine::pool::reserve(n, kBlocksEach);
    }
}
