// Small blocks kept for reuse: actions, their member lists and the callables that timers and
// call actions hold are made and dropped all through play (every blink, every expression,
// every hint), and taking them from a free list instead of the heap keeps frames of play
// free of heap allocations once each size has been used once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace engine::pool {

// A block of at least n bytes (aligned for any type up to max_align_t); blocks above the
// largest size class come from the heap, unless their exact size was reserved.
void* allocate(std::size_t n);
void release(void* p, std::size_t n) noexcept;
// Makes sure at least `count` blocks of n bytes are ready, so that the first uses in a frame
// of play find one (a screen reserves what its bursts will take while it is built). Blocks
// larger than the size classes are then kept for reuse too, for that exact size.
void reserve(std::size_t n, std::size_t count);
// The blocks of n bytes ready for reuse.
std::size_t spare(std::size_t n);

// The pool as a standard allocator, for containers.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(pool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::pool

namespace engine {

// A callable with its captures held inline when they fit (a pointer or a few values, as
// nearly every callback has), and in a pooled block otherwise.
template <class Signature>
class SmallFunction;

template <class R, class... Args>
class SmallFunction<R(Args...)> {
  public:
    SmallFunction() = default;
    SmallFunction(std::nullptr_t) {}
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, SmallFunction> &&
                                       std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    SmallFunction(F&& f) {  // NOLINT: converts like std::function
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (!f) {
                return;
            }
        }
        if constexpr (sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<D>) {
            new (inline_) D(std::forward<F>(f));
            ops_ = &inlineOps<D>;
        } else {
            *reinterpret_cast<D**>(inline_) = new (pool::allocate(sizeof(D))) D(std::forward<F>(f));
            ops_ = &pooledOps<D>;
        }
    }
    SmallFunction(SmallFunction&& o) noexcept : ops_(o.ops_) {
        if (ops_) {
            ops_->move(o.inline_, inline_);
            o.ops_ = nullptr;
        }
    }
    SmallFunction(const SmallFunction& o) : ops_(o.ops_) {
        if (ops_) {
            ops_->copy(o.inline_, inline_);
        }
    }
    SmallFunction& operator=(SmallFunction o) noexcept {
        reset();
        if (o.ops_) {
            o.ops_->move(o.inline_, inline_);
            ops_ = o.ops_;
            o.ops_ = nullptr;
        }
        return *this;
    }
    ~SmallFunction() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    R operator()(Args... args) const {
        return ops_->call(const_cast<unsigned char*>(inline_), std::forward<Args>(args)...);
    }

  private:
    static constexpr std::size_t kInline = 32;
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* from, void* to) noexcept;
        void (*copy)(const void* from, void* to);
        void (*destroy)(void*) noexcept;
    };
    template <class D>
    static constexpr Ops inlineOps{
        [](void* s, Args&&... a) -> R { return (*static_cast<D*>(s))(std::forward<Args>(a)...); },
        [](void* from, void* to) noexcept {
            new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](const void* from, void* to) { new (to) D(*static_cast<const D*>(from)); },
        [](void* s) noexcept { static_cast<D*>(s)->~D(); }};
    template <class D>
    static constexpr Ops pooledOps{
        [](void* s, Args&&... a) -> R { return (**static_cast<D**>(s))(std::forward<Args>(a)...); },
        [](void* from, void* to) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](const void* from, void* to) {
            *static_cast<D**>(to) =
                new (pool::allocate(sizeof(D))) D(**static_cast<D* const*>(from));
        },
        [](void* s) noexcept {
            D* d = *static_cast<D**>(s);
            d->~D();
            pool::release(d, sizeof(D));
        }};
    void reset() noexcept {
        if (ops_) {
            ops_->destroy(inline_);
            ops_ = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char inline_[kInline]{};
    const Ops* ops_ = nullptr;
};

}  // namespace engine
