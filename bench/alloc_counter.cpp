#include "alloc_counter.h"

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> allocations{0};
std::atomic<void (*)()> allocationHook{nullptr};

// Only the main loop's allocations count: the workers that decode the next screen's pictures
// while the one before plays take memory by their nature, and no frame waits for them. (On
// Linux the main thread's id is the process's.)
bool onMainThread() {
    thread_local int main = -1;
    if (main < 0) {
        main = ::gettid() == ::getpid() ? 1 : 0;
    }
    return main == 1;
}

void count() {
    if (!onMainThread()) {
        return;
    }
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (auto* hook = allocationHook.load(std::memory_order_relaxed)) {
        hook();
    }
}

void* allocate(std::size_t n) {
    count();
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(n == 0 ? 1 : n)) {
        return p;
    }
    throw std::bad_alloc();
}

// With n = 100 and an alignment of 64 the request becomes (100 + 63) / 64 * 64 = 128 bytes.
void* allocateAligned(std::size_t n, std::align_val_t al) {
    count();
    const auto a = static_cast<std::size_t>(al);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

std::uint64_t bench::allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

void bench::setAllocationHook(void (*hook)()) {
    allocationHook.store(hook, std::memory_order_relaxed);
}

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void* operator new(std::size_t n, std::align_val_t al) {
    return allocateAligned(n, al);
}
void* operator new[](std::size_t n, std::align_val_t al) {
    return allocateAligned(n, al);
}
// Reports failure by returning null, so it cannot go through allocate(), which throws.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    count();
    return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    count();
    return std::malloc(n == 0 ? 1 : n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
