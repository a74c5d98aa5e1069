// Menus: which item a touch hits (hidden ancestors, zero scale, disabled), the pressed
// picture, and the callback on release.
#include "support.h"

namespace enginetest {
namespace {

using engine::Menu;
using engine::MenuItem;
using engine::MenuItemImage;
using engine::TouchPhase;
using engine::Vec2;

// Builds layer, holder, menu and item as a chain, so a case can change the item, its menu or an
// ancestor above both. The item's callback counts releases in clicks, which the tests read after
// sending touches.
class Menus : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        picture("button.png", 100, 50);
        // Larger than the normal picture, so a content size of 100 x 50 after release cannot come
        // from the pressed one.
        picture("button_on.png", 110, 60);
        layer = runLayer();
        auto m = std::make_unique<Menu>();
        m->setPosition(0, 0);
        holder = layer->addChild(std::make_unique<engine::Node>());
        menu = holder->addChild(std::move(m));
        item = menu->addChild(
            MenuItemImage::create("button.png", "button_on.png", [this](MenuItem&) { ++clicks; }));
        item->setPosition(200, 300);  // covers 150..250 x 275..325
        clicks = 0;
    }

  public:
    // Public because the case lambdas reach these through a Menus&, which protected access from
    // the derived test class would not allow.
    engine::Layer* layer = nullptr;
    engine::Node* holder = nullptr;
    Menu* menu = nullptr;
    MenuItemImage* item = nullptr;
    int clicks = 0;
};

TEST_F(Menus, WhatATapHits) {
    struct Case {
        const char* what;
        // Null leaves the fixture as SetUp made it.
        std::function<void(Menus&)> change;
        Vec2 at;
        bool hit;
    };
    // The edge counts as inside: x = 250 hits, 251 misses. Turned by 90 degrees, the item covers
    // 175..225 x 250..350, so y = 345 hits although the upright item ends at 325. At scale 2 it
    // covers 100..300 across, so x = 290 hits.
    const Case cases[] = {
        {"the middle", nullptr, {200, 300}, true},
        {"the edge", nullptr, {250, 325}, true},
        {"just outside", nullptr, {251, 300}, false},
        {"a hidden item", [](Menus& m) { m.item->setVisible(false); }, {200, 300}, false},
        {"a hidden ancestor", [](Menus& m) { m.holder->setVisible(false); }, {200, 300}, false},
        {"an item at zero scale", [](Menus& m) { m.item->setScale(0); }, {200, 300}, false},
        {"an ancestor at zero scale", [](Menus& m) { m.holder->setScaleY(0); }, {200, 300}, false},
        {"a disabled item", [](Menus& m) { m.item->setEnabled(false); }, {200, 300}, false},
        {"a disabled menu", [](Menus& m) { m.menu->setEnabled(false); }, {200, 300}, false},
        {"a transparent item still counts",
         [](Menus& m) { m.item->setOpacity(0); },
         {200, 300},
         true},
        {"a turned item, in its own space",
         [](Menus& m) { m.item->setRotation(90); },
         {200, 345},
         true},
        {"a scaled item", [](Menus& m) { m.item->setScale(2); }, {290, 300}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the tree for this row and sets clicks to 0; otherwise the previous row's hidden
        // or scaled node would carry over.
        SetUp();
        if (c.change) {
            c.change(*this);
        }
        tap(c.at);
        EXPECT_EQ(clicks, c.hit ? 1 : 0);
    }
}

TEST_F(Menus, PressedPictureWhileDownAndNoClickWhenReleasedOutside) {
    touch(TouchPhase::Began, {200, 300});
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->imageName(), "button_on.png");
    // Leaving the item drops the pressed state while the touch is still down, so the release out
    // there clicks nothing.
    touch(TouchPhase::Moved, {600, 600});
    EXPECT_FALSE(item->isSelected());
    touch(TouchPhase::Ended, {600, 600});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(item->imageName(), "button.png");
    EXPECT_EQ(item->contentSize(), (engine::Size{100, 50}));
}

TEST_F(Menus, AnItemRemovedWhilePressedIsForgotten) {
    touch(TouchPhase::Began, {200, 300});
    item->removeFromParent();
    frames(2);  // gone for good
    // Comes back over the item's old place: a menu still holding the pressed item would use it
    // here.
    touch(TouchPhase::Moved, {201, 300});
    touch(TouchPhase::Ended, {201, 300});
    EXPECT_EQ(clicks, 0);
}

TEST_F(Menus, AMenuSwallowsWhatItHitsOnly) {
    struct Behind : engine::Layer {
        int began = 0;
        void onTouchesBegan(const engine::TouchSet&) override { ++began; }
    };
    // Added to the layer after the menu's holder, yet the menu is expected to get the touch first.
    auto* behind = layer->addChild(std::make_unique<Behind>());
    behind->setTouchEnabled(true);
    tap({200, 300});
    EXPECT_EQ(behind->began, 0);
    tap({600, 600});
    EXPECT_EQ(behind->began, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Menus, TheTopmostItemWinsAndAlignmentCentresTheRow) {
    // Covers 170..270, so x = 230 lies on both items. Adding 10 tells the winners apart: 1 would
    // mean the lower item, 11 both.
    auto* over = menu->addChild(
        MenuItemImage::create("button.png", "", [this](MenuItem&) { clicks += 10; }));
    over->setPosition(220, 300);
    tap({230, 300});
    EXPECT_EQ(clicks, 10);

    // The row is 100 + 20 + 100 = 220 wide and runs from -110 to 110, which puts the centres at
    // -60 and 60. The old y of 300 is replaced by 0.
    menu->alignItemsHorizontally(20);  // two 100-wide items, 20 apart
    EXPECT_EQ(item->position(), (Vec2{-60, 0}));
    EXPECT_EQ(over->position(), (Vec2{60, 0}));
    // The column is 50 + 10 + 50 = 110 high, so the centres are at 30 and -30, with the first item
    // at the larger y.
    menu->alignItemsVertically(10);
    EXPECT_EQ(item->position(), (Vec2{0, 30}));
    EXPECT_EQ(over->position(), (Vec2{0, -30}));
}

}  // namespace
}  // namespace enginetest
