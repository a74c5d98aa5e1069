/*
 * Draws picture buttons and turns touches on a menu into their callbacks. A touch picks the
 * topmost usable item under it, moving shifts the press to whatever item lies there, and lifting
 * releases that item and activates it. The handlers share pressed_, a plain pointer that does not
 * own the item, so a press carried over from an earlier event is checked through pressed() before
 * use.
 */
#include "engine/menu.h"

#include "engine/director.h"
#include "engine/render.h"
#include "engine/storage.h"

namespace engine {

namespace {
constexpr int kMenuPriority = -128;

Size sizeOf(const std::shared_ptr<Texture>& t) {
    return t ? Size{static_cast<float>(t->width()), static_cast<float>(t->height())} : Size{};
}

// Shown on screen: the node and all its ancestors visible, and no zero scale on the way.
bool reachable(const Node& n) {
    // A zero scale has to rule the item out: the inverse of a collapsed transform sends every
    // point to (0, 0), a corner of the item's own rectangle, so a touch far away could count as a
    // hit.
    for (const Node* p = &n; p; p = p->parent()) {
        if (!p->isVisible() || p->scaleX() == 0 || p->scaleY() == 0) {
            return false;
        }
    }
    return true;
}
}  // namespace

// --- items ---------------------------------------------------------------------------------

MenuItem::MenuItem() {
    setAnchorPoint({0.5f, 0.5f});
}

MenuItem::MenuItem(Callback cb) : MenuItem() {
    callback_ = std::move(cb);
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) {
        return;
    }
    // A copy: the callback may replace itself (or the whole screen) while it runs.
    const Callback cb = callback_;
    cb(*this);
}

MenuItemImage::MenuItemImage(std::string_view normal, std::string_view selected, Callback cb)
    : MenuItem(std::move(cb)) {
    setNormalImage(normal);
    setSelectedImage(selected);
}

void MenuItemImage::setNormalImage(std::string_view file) {
    normal_ = file;
    normalTex_ = Director::instance().textureCache().get(file);
    // The normal picture sets the touch area; the selected one leaves it alone. Without a texture
    // the size is zero.
    setContentSize(sizeOf(normalTex_));
}

void MenuItemImage::setSelectedImage(std::string_view file) {
    selected_ = file;
    // An empty name means no pressed picture, and draw and imageName then fall back to the normal
    // one.
    selectedTex_ = file.empty() ? nullptr : Director::instance().textureCache().get(file);
}

std::string MenuItemImage::imageName() const {
    return isSelected() && selectedTex_ ? selected_ : normal_;
}

void MenuItemImage::selected() {
    MenuItem::selected();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
}

void MenuItemImage::draw(DrawList& out, const Affine& world) const {
    const Texture* tex = (isSelected() && selectedTex_) ? selectedTex_.get() : normalTex_.get();
    if (!tex || opacity() == 0) {
        return;
    }
    // The pressed picture is drawn at its own size, centred on the normal one.
    const Size own{static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    // A 120x48 picture on a 100x40 item is shifted by (-10, -4), so it sticks out equally on both
    // sides.
    const Size box = contentSize();
    const Affine at =
        world * Affine::translation({(box.width - own.width) / 2, (box.height - own.height) / 2});
    out.quad(tex, at, own, {255, 255, 255, static_cast<std::uint8_t>(opacity())}, Blend::Normal);
}

// --- menu ----------------------------------------------------------------------------------

Menu::Menu() {
    const Size window = Director::instance().windowSize();
    // A layer's position is its lower-left corner, so an item at (0, 0) appears in the middle of
    // the window. The align methods count on this.
    setPosition(window.width / 2, window.height / 2);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kMenuPriority);
    setSwallowsTouches(true);
    // The menu is not running yet, so this only records the wish; Layer::onEnter registers it.
    setTouchEnabled(true);
}

MenuItem* Menu::itemAt(Vec2 world) const {
    // The topmost item wins: the last in drawing order.
    const auto& items = children();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        // Items passed over here do not block the touch: a usable one beneath them can still take
        // it.
        if (!item || !item->isEnabled() || !reachable(*item)) {
            continue;
        }
        const Vec2 local = item->convertToNodeSpace(world);
        if (Rect{{0, 0}, item->contentSize()}.contains(local)) {
            return item;
        }
    }
    return nullptr;
}

MenuItem* Menu::pressed() const {
    // Compared by address only: a removed item may already be gone.
    for (const auto& c : children()) {
        if (c.get() == pressed_) {
            return pressed_;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(const Touch& touch) {
    // Checked first, because a pressed item removed meanwhile would otherwise make the menu refuse
    // every new touch. While one is really held, a second touch is refused.
    pressed_ = pressed();
    if (!enabled_ || pressed_ || !reachable(*this)) {
        return false;
    }
    pressed_ = itemAt(touch.location);
    if (!pressed_) {
        return false;
    }
    pressed_->selected();
    return true;
}

void Menu::onTouchMoved(const Touch& touch) {
    pressed_ = pressed();
    MenuItem* now = itemAt(touch.location);
    if (now == pressed_) {
        return;
    }
    if (pressed_) {
        pressed_->unselected();
    }
    pressed_ = now;
    if (pressed_) {
        pressed_->selected();
    }
}

void Menu::onTouchEnded(const Touch& touch) {
    // Brings pressed_ up to date with the final location, so lifting outside every item activates
    // nothing.
    onTouchMoved(touch);
    MenuItem* item = pressed_;
    // Cleared before the callback runs, as that may remove the item or leave the screen. A menu
    // disabled during the press still releases its item but does not activate it.
    pressed_ = nullptr;
    if (item) {
        item->unselected();
        if (enabled_) {
            item->activate();
        }
    }
}

void Menu::onTouchCancelled(const Touch&) {
    pressed_ = pressed();
    if (pressed_) {
        pressed_->unselected();
    }
    pressed_ = nullptr;
}

void Menu::onExit() {
    pressed_ = nullptr;
    Layer::onExit();
}

void Menu::alignItemsHorizontally(float padding) {
    // Starts one padding short because the loop adds one per item. Widths 100 and 60 with padding
    // 20 give 180, so the row runs from -90 to 90 with centres at -40 and 60. Placing by centre
    // relies on the items' middle anchor.
    float total = -padding;
    for (const auto& c : children()) {
        total += c->contentSize().width * c->scaleX() + padding;
    }
    float x = -total / 2;
    for (const auto& c : children()) {
        const float w = c->contentSize().width * c->scaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVertically(float padding) {
    float total = -padding;
    for (const auto& c : children()) {
        total += c->contentSize().height * c->scaleY() + padding;
    }
    // Goes from the top down, as y points up: two items 40 high with padding 10 make 90 and land
    // at 25 and -25.
    float y = total / 2;
    for (const auto& c : children()) {
        const float h = c->contentSize().height * c->scaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

}  // namespace engine
