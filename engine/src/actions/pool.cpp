#include "engine/pool.h"

#include <cstdlib>
#include <new>

namespace engine::pool {

namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = 32;  // blocks up to 512 bytes
// Under AddressSanitizer every block goes to the heap and back, so a use after release is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

struct Free {
    Free* next;
};

// Each thread keeps its own lists (the game makes these on its main thread only); blocks
// stay for reuse for the life of the process.
struct Lists {
    Free* heads[kClasses]{};
};
thread_local Lists lists;

std::size_t sizeClass(std::size_t n) {
    return n == 0 ? 0 : (n - 1) / kStep;
}

}  // namespace

void* allocate(std::size_t n) {
    const std::size_t c = sizeClass(n);
    if (!kPooled || c >= kClasses) {
        return ::operator new(n);
    }
    if (Free* f = lists.heads[c]) {
        lists.heads[c] = f->next;
        return f;
    }
    return ::operator new((c + 1) * kStep);
}

void release(void* p, std::size_t n) noexcept {
    if (!p) {
        return;
    }
    const std::size_t c = sizeClass(n);
    if (!kPooled || c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* f = static_cast<Free*>(p);
    f->next = lists.heads[c];
    lists.heads[c] = f;
}

}  // namespace engine::pool
