// The window's pixels and fingers as the game sees them: the letterboxed 3:4 view, HiDPI
// scaling, and finger numbers with multi-touch on and off.
#include <gtest/gtest.h>

#include "ViewInput.h"

using desktop::FingerMap;
using desktop::ViewRect;

// In 1600 x 900 the height limits the view: 900 * 3 / 4 = 675 wide, and the 925 spare pixels leave
// 462 on the left after rounding down. In 600 x 1200 the width does: 800 high, 200 above.
TEST(View, KeepsThreeToFourCentredInAnyWindow) {
    struct Case {
        int w, h;
        ViewRect view;
    };
    for (const Case c : {Case{600, 800, {0, 0, 600, 800}}, Case{1600, 900, {462, 0, 675, 900}},
                         Case{600, 1200, {0, 200, 600, 800}}, Case{1, 1, {0, 0, 1, 1}}}) {
        const ViewRect v = desktop::fitView(c.w, c.h);
        EXPECT_EQ(v.x, c.view.x) << c.w << " x " << c.h;
        EXPECT_EQ(v.y, c.view.y) << c.w << " x " << c.h;
        EXPECT_EQ(v.width, c.view.width) << c.w << " x " << c.h;
        EXPECT_EQ(v.height, c.view.height) << c.w << " x " << c.h;
        // Rounding must not push the view past the window, even at one pixel.
        EXPECT_LE(v.x + v.width, std::max(c.w, 1));
        EXPECT_LE(v.y + v.height, std::max(c.h, 1));
    }
}

TEST(View, WindowPointsLandInTheViewsPixelsAndTheBarsAreOutside) {
    const ViewRect view = desktop::fitView(1600, 900);  // 675 x 900 at x 462
    bool inside = false;
    engine::Vec2 p = desktop::windowToView({462 + 100, 50}, {1600, 900}, {1600, 900}, view, inside);
    EXPECT_TRUE(inside);
    EXPECT_EQ(p, (engine::Vec2{100, 50}));

    // 10 - 462 is negative, so x is clamped to 0 while y stays 50.
    p = desktop::windowToView({10, 50}, {1600, 900}, {1600, 900}, view, inside);
    EXPECT_FALSE(inside) << "the black bar left of the view";
    EXPECT_EQ(p, (engine::Vec2{0, 50})) << "clamped onto the view's edge";

    // A HiDPI screen: the window is 800 x 450 units over 1600 x 900 pixels.
    p = desktop::windowToView({(462 + 100) / 2.0f, 25}, {800, 450}, {1600, 900}, view, inside);
    // The point (281, 25) doubles to pixel (562, 50), and taking off the view's 462 gives (100,
    // 50).
    EXPECT_TRUE(inside);
    EXPECT_EQ(p, (engine::Vec2{100, 50}));
}

// The flags passed to down are multi-touch on, then mouse held.
TEST(Fingers, EachNewFingerGetsTheLowestFreeNumber) {
    FingerMap map;
    EXPECT_EQ(map.down(501, true, false), 0);
    EXPECT_EQ(map.down(502, true, false), 1);
    EXPECT_EQ(map.down(502, true, false), std::nullopt) << "already down";
    EXPECT_EQ(map.up(501), 0);
    EXPECT_EQ(map.find(502), 1);
    // Finger 501 gave back 0 while 502 still holds 1, so 0 is the lowest free.
    EXPECT_EQ(map.down(503, true, false), 0);
    EXPECT_EQ(map.up(999), std::nullopt) << "a finger that was never taken";
    // While the mouse holds finger 0, touches start at 1.
    FingerMap withMouse;
    EXPECT_EQ(withMouse.down(7, true, true), 1);
}

TEST(Fingers, WithMultiTouchOffOnlyAFingerAloneIsTaken) {
    FingerMap map;
    EXPECT_EQ(map.down(1, false, false), 0);
    EXPECT_EQ(map.down(2, false, false), std::nullopt);
    EXPECT_EQ(map.find(2), std::nullopt) << "its moves and lift are ignored too";
    EXPECT_EQ(map.up(2), std::nullopt);
    EXPECT_EQ(map.up(1), 0);
    // No touch is held at this point; the mouse alone is enough to refuse one.
    EXPECT_EQ(map.down(2, false, true), std::nullopt) << "the mouse is down";
    // An earlier refusal leaves no mark: the same finger is taken once nothing else is down.
    EXPECT_EQ(map.down(2, false, false), 0);

    FingerMap full;
    // Ids start at 100 so that an id cannot be mistaken for the number it gets.
    for (int n = 0; n < FingerMap::kMaxFingers; ++n) {
        EXPECT_EQ(full.down(100 + n, true, false), n);
    }
    EXPECT_EQ(full.down(999, true, false), std::nullopt) << "no more numbers";
}
