/*
 * Sizes scenes and layers to the window, ties a layer to the director's touch dispatcher, and
 * draws a plain coloured rectangle. Switching touches on or off is recorded at once but acted on
 * only while the layer runs; onEnter picks up a wish made earlier and onExit ends the
 * registration. touchRegistered_ tracks that state, so neither path adds the layer twice.
 */
#include <algorithm>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/render.h"

namespace engine {

namespace {
// Scenes and layers cover the window and turn about their centre.
void makeFullWindow(Node& n) {
    n.setIgnoresAnchorForPosition(true);
    n.setAnchorPoint({0.5f, 0.5f});
    n.setContentSize(Director::instance().windowSize());
}
}  // namespace

Scene::Scene() {
    makeFullWindow(*this);
}

Layer::Layer() {
    makeFullWindow(*this);
}

Layer::~Layer() {
    // Done whatever touchRegistered_ says: switching touches off clears the flag but calls only
    // remove, not forget.
    Director::instance().touchDispatcher().forget(this);
}

void Layer::registerTouch() {
    Director::instance().touchDispatcher().add(this);
    touchRegistered_ = true;
}

void Layer::unregisterTouch(bool forGood) {
    TouchDispatcher& touches = Director::instance().touchDispatcher();
    if (forGood) {
        touches.forget(this);
    } else {
        touches.remove(this);
    }
    touchRegistered_ = false;
}

void Layer::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!isRunning()) {
        return;
    }
    if (enabled && !touchRegistered_) {
        registerTouch();
    } else if (!enabled && touchRegistered_) {
        unregisterTouch(false);
    }
}

void Layer::setTouchMode(TouchMode mode) {
    touchMode_ = mode;
}

void Layer::setTouchPriority(int priority) {
    touchPriority_ = priority;
}

void Layer::setSwallowsTouches(bool swallow) {
    swallow_ = swallow;
}

void Layer::setKeypadEnabled(bool enabled) {
    keypadEnabled_ = enabled;
}

void Layer::onTouchesBegan(const TouchSet&) {}
void Layer::onTouchesMoved(const TouchSet&) {}
void Layer::onTouchesEnded(const TouchSet&) {}
void Layer::onTouchesCancelled(const TouchSet&) {}
bool Layer::onTouchBegan(const Touch&) {
    return false;
}
void Layer::onTouchMoved(const Touch&) {}
void Layer::onTouchEnded(const Touch&) {}
void Layer::onTouchCancelled(const Touch&) {}
void Layer::onBackKey() {}

void Layer::onEnter() {
    // The parent registers before its children, which Node::onEnter enters next.
    if (touchEnabled_ && !touchRegistered_) {
        registerTouch();
    }
    Node::onEnter();
}

void Layer::onExit() {
    // Children leave first. The flag is tested afterwards, so a touch switch made by one of their
    // exit hooks is taken into account.
    Node::onExit();
    if (touchRegistered_) {
        unregisterTouch(true);
    }
}

LayerColor::LayerColor(Color4B color) : color_{color.r, color.g, color.b}, alpha_(color.a) {}

LayerColor::LayerColor(Color4B color, Size size) : LayerColor(color) {
    setContentSize(size);
}

void LayerColor::draw(DrawList& out, const Affine& world) const {
    // Alpha and opacity multiply, rounded down: 128 and 128 give 16384 / 255 = 64. A faint product
    // such as 1 * 254 / 255 becomes 0, and nothing is drawn.
    const int a = alpha_ * opacity() / 255;
    if (a == 0 || contentSize().width <= 0 || contentSize().height <= 0) {
        return;
    }
    out.quad(nullptr, world, contentSize(),
             {color_.r, color_.g, color_.b, static_cast<std::uint8_t>(a)}, Blend::Normal);
}

}  // namespace engine
