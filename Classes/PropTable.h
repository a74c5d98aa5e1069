// The layout of a level as data: each prop is one row (which member it fills, its picture,
// where it goes, how it is scaled, faded, hidden, turned or flipped, and whose child it is),
// and one loop builds the sprites from the rows in order. The small helpers every level uses
// with its props (design units to points, box tests, pulses, pointing hands, bursts) live
// here too, and it brings the level's sounds with it.
#pragma once

#include <utility>

#include "GameState.h"
#include "LevelSounds.h"
#include "engine/engine.h"

namespace props {

// The look of a shelf tool that cannot be taken yet.
inline constexpr int kNotYetOpacity = 150;

// How a prop is scaled: x POSX by y POSY; the icon scale avg (times 0.7 or 0.5); the room,
// stretched by 1.25 upwards; the dim overlay, ten times over; half size; exactly 1 (a child
// in its parent's units); or 0 (shown by a step later).
enum class Fit { PosXY, Avg, Avg07, Avg05, Stretched, TenTimes, Half, One, Zero };

// Where a prop goes: a design point; the window's centre; a point in its parent's units; or
// an offset from its parent's centre, in the parent's units.
enum class Place { Design, WindowCentre, InParent, ParentCentre };

template <class L>
struct Prop {
    engine::Sprite* L::*member = nullptr;
    const char* picture = "";
    engine::Vec2 at;  // design units, or the parent's units for a child
    int z = 0;
    Fit fit = Fit::PosXY;
    bool thenZero = false;  // built at scale 0 whatever its fit, shown by a step later
    int opacity = 255;
    bool visible = true;
    float rotation = 0;
    bool flipY = false;
    engine::Vec2 anchor{0.5f, 0.5f};
    Place place = Place::Design;
    engine::Sprite* L::*parent = nullptr;  // a child of that prop instead of the layer

    // The columns a row leaves out keep their defaults; these set the others.
    constexpr Prop scaled(Fit f) const {
        return with([&](Prop& p) { p.fit = f; });
    }
    constexpr Prop thenZeroScale() const {
        return with([](Prop& p) { p.thenZero = true; });
    }
    constexpr Prop faded(int o) const {
        return with([&](Prop& p) { p.opacity = o; });
    }
    constexpr Prop hidden() const {
        return with([](Prop& p) { p.visible = false; });
    }
    constexpr Prop turned(float r) const {
        return with([&](Prop& p) { p.rotation = r; });
    }
    constexpr Prop flippedY() const {
        return with([](Prop& p) { p.flipY = true; });
    }
    constexpr Prop anchored(engine::Vec2 a) const {
        return with([&](Prop& p) { p.anchor = a; });
    }
    constexpr Prop atWindowCentre() const {
        return with([](Prop& p) { p.place = Place::WindowCentre; });
    }
    // A child sits in its parent's units and at its parent's scale, unless a later column
    // scales it otherwise.
    constexpr Prop childOf(engine::Sprite* L::*m) const {
        return with([&](Prop& p) {
            p.parent = m;
            p.place = Place::InParent;
            p.fit = Fit::One;
        });
    }
    // A child placed by its offset from the parent's centre; its fit stays as given.
    constexpr Prop onParent(engine::Sprite* L::*m) const {
        return with([&](Prop& p) {
            p.parent = m;
            p.place = Place::ParentCentre;
        });
    }

  private:
    template <class F>
    constexpr Prop with(F change) const {
        Prop p = *this;
        change(p);
        return p;
    }
};

// Makes the start of a row; the other columns are set by chaining. A level names it once,
// `constexpr auto row = props::rowOf<Level>;`, so that members it inherits fit as well.
template <class L>
struct RowMaker {
    constexpr Prop<L> operator()(engine::Sprite* L::*member, const char* picture, engine::Vec2 at,
                                 int z = 0) const {
        Prop<L> p;
        p.member = member;
        p.picture = picture;
        p.at = at;
        p.z = z;
        return p;
    }
};
template <class L>
inline constexpr RowMaker<L> rowOf{};

inline engine::Vec2 design(engine::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

inline bool contains(const engine::Node* node, engine::Vec2 point) {
    return node->boundingBox().contains(point);
}

inline bool meets(const engine::Node* a, const engine::Node* b) {
    return a->boundingBox().intersects(b->boundingBox());
}

// A tool let go away from its target: it glides back onto its shelf icon in `seconds` and
// vanishes there.
inline void sendHome(engine::Node& tool, const engine::Node& icon, float seconds) {
    tool.runAction(
        engine::sequence(engine::moveTo(seconds, icon.position()), engine::scaleTo(0, 0)));
}

// The same, and the icon, hidden meanwhile, grows back to the icon scale as the tool
// arrives; `then`, when given, runs on the icon after that (a fade to its shelf look).
inline void returnHome(engine::Node& tool, engine::Node& icon, float seconds,
                       engine::ActionPtr then = nullptr) {
    sendHome(tool, icon, seconds);
    icon.stopAllActions();
    icon.setScale(0);
    icon.setVisible(true);
    if (then) {
        icon.runAction(
            engine::sequence(engine::delay(seconds), engine::scaleTo(0, avg()), std::move(then)));
    } else {
        icon.runAction(engine::sequence(engine::delay(seconds), engine::scaleTo(0, avg())));
    }
}

// A particle burst from `plist` at a design point of the layer.
inline void burst(engine::Node& layer, const char* plist, engine::Vec2 at, int z) {
    auto particles = engine::ParticleSystem::create(plist);
    particles->setPosition(design(at));
    layer.addChild(std::move(particles), z);
}

inline void fit(engine::Sprite& sprite, Fit f) {
    switch (f) {
        case Fit::PosXY:
            sprite.setScale(POSX(), POSY());
            break;
        case Fit::Avg:
            sprite.setScale(avg());
            break;
        case Fit::Avg07:
            sprite.setScale(avg() * 0.7f);
            break;
        case Fit::Avg05:
            sprite.setScale(avg() * 0.5f);
            break;
        case Fit::Stretched:
            sprite.setScale(POSX(), POSY() * 1.25f);
            break;
        case Fit::TenTimes:
            sprite.setScale(POSX() * 10, POSY() * 10);
            break;
        case Fit::Half:
            sprite.setScale(POSX() * 0.5f, POSY() * 0.5f);
            break;
        case Fit::One:
            sprite.setScale(1);
            break;
        case Fit::Zero:
            sprite.setScale(0);
            break;
    }
}

// Builds the rows in order, each on the level or on the prop its row names as parent (which
// an earlier row has built), and stores each sprite in its member. Equal z draw in the order
// of the rows.
template <class L, class Rows>
void addProps(L& level, const Rows& rows) {
    const engine::Size window = engine::Director::instance().windowSize();
    for (const Prop<L>& r : rows) {
        auto sprite = engine::Sprite::create(r.picture);
        fit(*sprite, r.fit);
        sprite->setAnchorPoint(r.anchor);
        engine::Node* parent = &level;
        switch (r.place) {
            case Place::Design:
                sprite->setPosition(design(r.at));
                break;
            case Place::WindowCentre:
                sprite->setPosition(window.width / 2, window.height / 2);
                break;
            case Place::InParent:
                parent = level.*r.parent;
                sprite->setPosition(r.at);
                break;
            case Place::ParentCentre: {
                parent = level.*r.parent;
                const engine::Size size = parent->contentSize();
                sprite->setPosition(size.width / 2 + r.at.x, size.height / 2 + r.at.y);
                break;
            }
        }
        sprite->setRotation(r.rotation);
        sprite->setFlippedY(r.flipY);
        sprite->setOpacity(r.opacity);
        sprite->setVisible(r.visible);
        if (r.thenZero) {
            sprite->setScale(0);
        }
        level.*r.member = parent->addChild(std::move(sprite), r.z);
    }
}

}  // namespace props
