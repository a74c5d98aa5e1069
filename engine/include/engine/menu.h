// Image buttons gathered in menus.
//
// A menu is a targeted touch handler at priority -128 that swallows what it claims. An item
// is hit when the touch, in the item's own space, lies in (0, 0, width, height), the item and
// every ancestor are visible, and the menu and item are enabled. The pressed item shows its
// selected picture; lifting the finger on it runs its callback.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/node.h"

namespace engine {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(MenuItem& sender)>;

    MenuItem();
    explicit MenuItem(Callback cb);
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isSelected() const { return selected_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual void activate();

  private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Two pictures: normal, and selected (shown while pressed). Its content size is the normal
// picture's.
class MenuItemImage : public MenuItem {
  public:
    MenuItemImage(std::string_view normal, std::string_view selected, Callback cb);
    static std::unique_ptr<MenuItemImage> create(std::string_view normal, std::string_view selected,
                                                 Callback cb) {
        return std::make_unique<MenuItemImage>(normal, selected, std::move(cb));
    }
    void setNormalImage(std::string_view file);
    void setSelectedImage(std::string_view file);
    const std::string& normalImage() const { return normal_; }
    const std::string& selectedImage() const { return selected_; }
    std::string imageName() const override;

    void selected() override;
    void unselected() override;
    void draw(DrawList& out, const Affine& world) const override;

  private:
    std::string normal_;
    std::string selected_;
    std::shared_ptr<Texture> normalTex_;
    std::shared_ptr<Texture> selectedTex_;
};

class Menu : public Layer {
  public:
    Menu();
    // Takes the items as children, in order.
    template <class... I>
    static std::unique_ptr<Menu> with(std::unique_ptr<I>... items) {
        auto m = std::make_unique<Menu>();
        (m->addChild(std::move(items)), ...);
        return m;
    }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // Lays the items out in a row or column centred on the menu's origin, `padding` apart.
    void alignItemsHorizontally(float padding = 5);
    void alignItemsVertically(float padding = 5);

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;
    void onExit() override;

  protected:
    MenuItem* itemAt(Vec2 world) const;

  private:
    // The pressed item, if it is still one of ours (it may have been removed meanwhile).
    MenuItem* pressed() const;

    bool enabled_ = true;
    MenuItem* pressed_ = nullptr;
};

}  // namespace engine
