// How the window's pixels and fingers become the game's view and fingers: the 3:4 view
// letterboxed in the window, points of the window in the view's pixels, and touch-screen
// fingers numbered for the game.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/math.h"

namespace desktop {

// The 3:4 view inside a drawable area, centred, in drawable pixels (origin top left).
struct ViewRect {
    int x = 0, y = 0, width = 768, height = 1024;
};
ViewRect fitView(int drawableWidth, int drawableHeight);

// A point of the window (in window units, which a HiDPI screen scales into more drawable
// pixels) in the view's own pixels, clamped onto the view; `inside` says whether it was on it.
engine::Vec2 windowToView(engine::Vec2 windowPoint, engine::Size window, engine::Size drawable,
                          const ViewRect& view, bool& inside);

// The game's finger numbers for a touch screen's fingers: each new finger gets the lowest
// free number (0 is the mouse's while its button is down). With multi-touch off only a finger
// that comes down while no other is down is taken.
class FingerMap {
  public:
    static constexpr int kMaxFingers = 10;
    // The number for a finger that came down, or nothing when it is not taken.
    std::optional<int> down(std::int64_t fingerId, bool multiTouch, bool mouseDown);
    // The number of a finger that is down, or nothing for a finger that was not taken.
    std::optional<int> find(std::int64_t fingerId) const;
    // The finger lifted; returns its number as find() would.
    std::optional<int> up(std::int64_t fingerId);
    bool anyDown() const;

  private:
    struct Slot {
        bool down = false;
        std::int64_t id = 0;
    };
    std::array<Slot, kMaxFingers> slots_{};
};

}  // namespace desktop
