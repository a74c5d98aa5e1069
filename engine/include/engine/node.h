// The scene graph: nodes, scenes, layers, colour layers and sprites.
//
// Ownership: a parent owns its children (std::unique_ptr); everything else holds plain
// non-owning pointers. addChild hands back such a pointer. Removing a node never destroys it
// on the spot: the director keeps it until the end of the frame, so a node may remove itself
// (or its scene may be replaced) from inside its own touch handler, timer or action.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/scheduler.h"
#include "engine/touch.h"

namespace engine {

class Action;
class Texture;
class DrawList;

class Node {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- tree -------------------------------------------------------------------------
    // Adds a child and returns it; when the parent is running the child enters at once.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        if (raw) {
            attachChild(std::unique_ptr<Node>(std::move(child)), z);
        }
        return raw;
    }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z, int tag) {
        T* raw = addChild(std::move(child), z);
        if (raw) {
            raw->setTag(tag);
        }
        return raw;
    }
    // Leaves the parent for good: actions and timers are removed, touch handlers
    // unregistered; the node is destroyed after the current frame.
    void removeFromParent();
    void removeChild(Node* child);
    void removeAllChildren();
    Node* parent() const { return parent_; }
    // In drawing order: by z, then by order of addition.
    const std::vector<std::unique_ptr<Node>>& children() const;
    // Room for n children, so that adding them later (a burst in play) takes no memory.
    void reserveChildren(std::size_t n) { children_.reserve(n); }
    Node* childByTag(int tag) const;
    void reorderChild(Node* child, int z);

    // --- properties ---------------------------------------------------------------------
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }

    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }

    float scale() const { return scaleX_; }  // the x scale, as the uniform value
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }

    // Degrees; positive turns clockwise on screen.
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }

    // 0..255; does not cascade to children.
    int opacity() const { return opacity_; }
    void setOpacity(int o);

    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    int zOrder() const { return z_; }
    void setZOrder(int z);
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    Size contentSize() const { return size_; }
    virtual void setContentSize(Size s) { size_ = s; }

    // Layers (and scenes, menus) place their lower-left corner at their position and use the
    // anchor only as the pivot of scale and rotation.
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    void setIgnoresAnchorForPosition(bool v) { ignoreAnchor_ = v; }

    // --- geometry -----------------------------------------------------------------------
    Affine nodeToParent() const;
    Affine nodeToWorld() const;
    Affine worldToNode() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // (0, 0, width, height) under nodeToParent, in the parent's space; empty at zero scale.
    Rect boundingBox() const;
    Rect worldBoundingBox() const;

    // --- actions ------------------------------------------------------------------------
    // Starts an action on this node; it begins stepping in the next tick. Returns it (owned
    // by the action manager; valid until it finishes or is stopped).
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    int numberOfRunningActions() const;

    // --- timers -------------------------------------------------------------------------
    // One timer per (node, callback). Member functions of the node's own class are the usual
    // callbacks: schedule(&Phase1::update_fn) or scheduleOnce(&Phase1::start_fn, 0.5f).
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0) {
        scheduleTimer(TimerKey::of(fn), bindTimer(fn), interval, false);
    }
    template <class T>
    void schedule(void (T::*fn)(), float interval = 0) {
        scheduleTimer(TimerKey::of(fn), bindTimer(fn), interval, false);
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        scheduleTimer(TimerKey::of(fn), bindTimer(fn), delay, true);
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(), float delay) {
        scheduleTimer(TimerKey::of(fn), bindTimer(fn), delay, true);
    }
    // Starts the timer again from 0, pending or not (see Scheduler::restart): the idle rule
    // "the hint shows after 5 s with no touch" is restartOnce(&Level::showHint, 5) at the
    // start and again on every touch.
    template <class T>
    void restart(void (T::*fn)(float), float interval = 0) {
        restartTimer(TimerKey::of(fn), bindTimer(fn), interval, false);
    }
    template <class T>
    void restart(void (T::*fn)(), float interval = 0) {
        restartTimer(TimerKey::of(fn), bindTimer(fn), interval, false);
    }
    template <class T>
    void restartOnce(void (T::*fn)(float), float delay) {
        restartTimer(TimerKey::of(fn), bindTimer(fn), delay, true);
    }
    template <class T>
    void restartOnce(void (T::*fn)(), float delay) {
        restartTimer(TimerKey::of(fn), bindTimer(fn), delay, true);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unscheduleTimer(TimerKey::of(fn));
    }
    template <class T>
    void unschedule(void (T::*fn)()) {
        unscheduleTimer(TimerKey::of(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const {
        return hasTimer(TimerKey::of(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)()) const {
        return hasTimer(TimerKey::of(fn));
    }
    // Timers keyed by a name, for callbacks that are not member functions.
    void schedule(std::string_view name, TimerCallback fn, float interval = 0);
    void scheduleOnce(std::string_view name, TimerCallback fn, float delay);
    void restart(std::string_view name, TimerCallback fn, float interval = 0);
    void restartOnce(std::string_view name, TimerCallback fn, float delay);
    void unschedule(std::string_view name);
    bool isScheduled(std::string_view name) const;
    void unscheduleAll();

    // --- life ---------------------------------------------------------------------------
    // True while the node is part of the running scene.
    bool isRunning() const { return running_; }
    // Called when the node enters / leaves the running scene (children after / before the
    // parent's own handling). Overrides call the base.
    virtual void onEnter();
    virtual void onExit();

    // The class name shown in scene dumps: the game's own class for game layers, the
    // engine's otherwise ("Sprite", "LayerColor", "Menu", ...).
    std::string typeName() const;
    // The picture a dump shows for the node, if any.
    virtual std::string imageName() const { return {}; }

    // --- drawing ------------------------------------------------------------------------
    // Adds this node's own content (not its children) to the draw list, with its world
    // transform. The default node draws nothing.
    virtual void draw(DrawList& out, const Affine& world) const;

  protected:
    void scheduleTimer(TimerKey key, TimerCallback fn, float interval, bool once);
    void restartTimer(TimerKey key, TimerCallback fn, float interval, bool once);
    void unscheduleTimer(const TimerKey& key);
    bool hasTimer(const TimerKey& key) const;

  private:
    template <class F>
    TimerCallback bindTimer(F fn) {
        using T = typename MemberClass<F>::type;
        T* self = static_cast<T*>(this);
        if constexpr (MemberClass<F>::takesDt) {
            return [self, fn](float dt) { (self->*fn)(dt); };
        } else {
            return [self, fn](float) { (self->*fn)(); };
        }
    }
    void attachChild(std::unique_ptr<Node> child, int z);
    void sortChildren() const;
    // Takes a child out of the tree for good and hands it to the director to destroy later.
    void detach(Node* child);
    // Removes the actions and timers of this node and everything under it.
    void cleanup();
    friend class Director;
    friend class NodeAccess;

    Node* parent_ = nullptr;
    mutable std::vector<std::unique_ptr<Node>> children_;
    mutable bool childrenDirty_ = false;
    std::uint64_t arrival_ = 0;  // order of addition among siblings
    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    int opacity_ = 255;
    bool visible_ = true;
    int z_ = 0;
    int tag_ = -1;
    Size size_;
    bool ignoreAnchor_ = false;
    bool running_ = false;
};

// The root of everything on screen; exactly one runs at a time.
class Scene : public Node {
  public:
    Scene();
};

// A full-window node that can receive touches and the back key.
class Layer : public Node {
  public:
    Layer();
    ~Layer() override;

    // Standard (multi-touch) handling: the touch-set handlers below, priority 0 unless set.
    // Turning touch off unregisters at once; on registers again (also mid-touch).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Targeted (one touch at a time) handling: claim a touch by answering true to began.
    void setTouchMode(TouchMode mode);
    TouchMode touchMode() const { return touchMode_; }
    void setTouchPriority(int priority);
    int touchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallow);
    bool swallowsTouches() const { return swallow_; }

    // The back key reaches every running layer that enabled it.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    virtual void onTouchesBegan(const TouchSet& touches);
    virtual void onTouchesMoved(const TouchSet& touches);
    virtual void onTouchesEnded(const TouchSet& touches);
    virtual void onTouchesCancelled(const TouchSet& touches);

    virtual bool onTouchBegan(const Touch& touch);
    virtual void onTouchMoved(const Touch& touch);
    virtual void onTouchEnded(const Touch& touch);
    virtual void onTouchCancelled(const Touch& touch);

    virtual void onBackKey();

    void onEnter() override;
    void onExit() override;

  private:
    void registerTouch();
    void unregisterTouch(bool forGood);

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallow_ = false;
    bool keypadEnabled_ = false;
    bool touchRegistered_ = false;
};

// A layer filled with one colour (its alpha is the colour's; opacity multiplies it).
class LayerColor : public Layer {
  public:
    explicit LayerColor(Color4B color = {0, 0, 0, 0});
    LayerColor(Color4B color, Size size);
    Color3B color() const { return color_; }
    void setColor(Color3B c) { color_ = c; }
    std::uint8_t alpha() const { return alpha_; }
    void setAlpha(std::uint8_t a) { alpha_ = a; }
    void draw(DrawList& out, const Affine& world) const override;

  private:
    Color3B color_;
    std::uint8_t alpha_ = 0;
};

// A picture. Its content size is the picture's size in pixels (one pixel, one design unit);
// a missing picture gives an empty sprite that draws nothing (logged once per file name).
class Sprite : public Node {
  public:
    Sprite();
    explicit Sprite(std::string_view file);
    ~Sprite() override;
    static std::unique_ptr<Sprite> create(std::string_view file) {
        return std::make_unique<Sprite>(file);
    }

    // Re-images the sprite through the texture cache; the content size follows the picture.
    void setTexture(std::string_view file);
    const std::string& fileName() const { return file_; }
    std::string imageName() const override { return file_; }

    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }

    Color3B color() const { return color_; }
    void setColor(Color3B c) { color_ = c; }
    // Additive blending (for glows); normal alpha blending otherwise.
    void setAdditive(bool additive) { additive_ = additive; }

    void draw(DrawList& out, const Affine& world) const override;

  private:
    std::string file_;
    std::shared_ptr<Texture> texture_;
    bool flipX_ = false;
    bool flipY_ = false;
    bool additive_ = false;
    Color3B color_;
};

}  // namespace engine
