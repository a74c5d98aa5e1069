#include "engine/pool.h"

#include <cstdlib>
#include <new>

namespace engine::pool {

namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = 32;  // blocks up to 512 bytes
// Larger blocks are kept only for sizes someone reserved (a particle system and its
// particles); a few distinct sizes are all the game needs.
constexpr std::size_t kLargeClasses = 32;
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

struct List {
    Free* head = nullptr;
    std::size_t count = 0;

    void push(void* p) noexcept {
        auto* f = static_cast<Free*>(p);
        f->next = head;
        head = f;
        ++count;
    }
    void* pop() noexcept {
        Free* f = head;
        if (f) {
            head = f->next;
            --count;
        }
        return f;
    }
};

struct Large {
    std::size_t size = 0;  // 0: a free slot
    List list;
};

// Each thread keeps its own lists (the game makes these on its main thread only); blocks
// stay for reuse for the life of the process.
struct Lists {
    List small[kClasses];
    Large large[kLargeClasses];
};
thread_local Lists lists;

std::size_t sizeClass(std::size_t n) {
    return n == 0 ? 0 : (n - 1) / kStep;
}

// The list for a block of n bytes, or null when such blocks go back to the heap.
List* listFor(std::size_t n, bool add) {
    const std::size_t c = sizeClass(n);
    if (c < kClasses) {
        return &lists.small[c];
    }
    for (Large& l : lists.large) {
        if (l.size == n) {
            return &l.list;
        }
    }
    if (add) {
        for (Large& l : lists.large) {
            if (l.size == 0) {
                l.size = n;
                return &l.list;
            }
        }
    }
    return nullptr;
}

std::size_t blockBytes(std::size_t n) {
    const std::size_t c = sizeClass(n);
    return c < kClasses ? (c + 1) * kStep : n;
}

}  // namespace

void* allocate(std::size_t n) {
    if (!kPooled) {
        return ::operator new(n);
    }
    if (List* l = listFor(n, false)) {
        if (void* p = l->pop()) {
            return p;
        }
    }
    return ::operator new(blockBytes(n));
}

void release(void* p, std::size_t n) noexcept {
    if (!p) {
        return;
    }
    List* l = kPooled ? listFor(n, false) : nullptr;
    if (!l) {
        ::operator delete(p);
        return;
    }
    l->push(p);
}

void reserve(std::size_t n, std::size_t count) {
    if (!kPooled) {
        return;
    }
    List* l = listFor(n, true);
    if (!l) {
        return;  // every large slot taken: such blocks come from the heap
    }
    while (l->count < count) {
        l->push(::operator new(blockBytes(n)));
    }
}

std::size_t spare(std::size_t n) {
    const List* l = kPooled ? listFor(n, false) : nullptr;
    return l ? l->count : 0;
}

}  // namespace engine::pool
