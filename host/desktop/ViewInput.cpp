/*
 * Fits a 3:4 view into a drawable, maps window points into that view, and numbers touch-screen
 * fingers by the slot they occupy. The mapping takes the rectangle the fitting made, so both need
 * the same drawable size. A finger keeps its number until up() frees the slot.
 */
#include "ViewInput.h"

#include <algorithm>

namespace desktop {

ViewRect fitView(int drawableWidth, int drawableHeight) {
    ViewRect v;
    // Integer arithmetic: a 1920x1080 drawable gives 810x1080 at x 555, y 0. The floor of 1 keeps
    // a tiny drawable from making an empty view.
    v.width = std::max(std::min(drawableWidth, drawableHeight * 3 / 4), 1);
    v.height = std::max(v.width * 4 / 3, 1);
    v.x = (drawableWidth - v.width) / 2;
    v.y = (drawableHeight - v.height) / 2;
    return v;
}

engine::Vec2 windowToView(engine::Vec2 windowPoint, engine::Size window, engine::Size drawable,
                          const ViewRect& view, bool& inside) {
    const float sx = window.width > 0 ? drawable.width / window.width : 1;
    const float sy = window.height > 0 ? drawable.height / window.height : 1;
    // Scaled before shifted, because the view's offset is in drawable pixels.
    const float x = windowPoint.x * sx - static_cast<float>(view.x);
    const float y = windowPoint.y * sy - static_cast<float>(view.y);
    const auto w = static_cast<float>(view.width);
    const auto h = static_cast<float>(view.height);
    inside = x >= 0 && y >= 0 && x <= w && y <= h;
    return {std::clamp(x, 0.0f, w), std::clamp(y, 0.0f, h)};
}

std::optional<int> FingerMap::down(std::int64_t fingerId, bool multiTouch, bool mouseDown) {
    if (find(fingerId) || (!multiTouch && (anyDown() || mouseDown))) {
        return std::nullopt;
    }
    for (int n = mouseDown ? 1 : 0; n < kMaxFingers; ++n) {
        Slot& s = slots_[static_cast<std::size_t>(n)];
        if (!s.down) {
            s = {true, fingerId};
            return n;
        }
    }
    return std::nullopt;
}

std::optional<int> FingerMap::find(std::int64_t fingerId) const {
    for (int n = 0; n < kMaxFingers; ++n) {
        const Slot& s = slots_[static_cast<std::size_t>(n)];
        if (s.down && s.id == fingerId) {
            return n;
        }
    }
    return std::nullopt;
}

std::optional<int> FingerMap::up(std::int64_t fingerId) {
    const auto n = find(fingerId);
    if (n) {
        // The old id may stay behind, since find() skips slots that are not down.
        slots_[static_cast<std::size_t>(*n)].down = false;
    }
    return n;
}

bool FingerMap::anyDown() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.down; });
}

}  // namespace desktop
