// The layout of a level as data: each prop is one row (which member it fills, its picture,
// where it goes, how it is scaled, faded, hidden, turned or flipped, and whose child it is),
// and one loop builds the sprites from the rows in order. The small helpers every level uses
// with its props (design units to points, box tests, pulses, pointing hands, bursts) live
// here too, and it brings the level's sounds with it.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "GameState.h"
#include "LevelSounds.h"
#include "Screen.h"
#include "engine/engine.h"

namespace props {

// The look of a shelf tool that cannot be taken yet.
inline constexpr int kNotYetOpacity = 150;

// How a prop is scaled: by the design factors (POSX across, POSY up) times a factor per
// axis, the room stretched by 1.25 upwards or the dim overlay ten times over; by the icon
// scale avg times a factor; or exactly (a child in its parent's units, or 0 for a prop a
// step shows later).
struct Scale {
    enum class Base { Design, Icon, Exact };
    Base base = Base::Design;
    float x = 1;
    float y = 1;

    static constexpr Scale design(float x = 1, float y = 1) { return {Base::Design, x, y}; }
    static constexpr Scale icon(float k = 1) { return {Base::Icon, k, k}; }
    static constexpr Scale exact(float k) { return {Base::Exact, k, k}; }
    static constexpr Scale exact(float x, float y) { return {Base::Exact, x, y}; }

    void applyTo(engine::Node& node) const {
        switch (base) {
            case Base::Design:
                node.setScale(POSX() * x, POSY() * y);
                break;
            case Base::Icon:
                node.setScale(avg() * x);
                break;
            case Base::Exact:
                node.setScale(x, y);
                break;
        }
    }
};

// Where a prop goes: a design point; a point in engine points, unscaled; the window's centre;
// a point in its parent's units; or an offset from its parent's centre, in the parent's
// units.
enum class Place { Design, Points, WindowCentre, InParent, ParentCentre };

template <class L>
struct Prop {
    engine::Sprite* L::*member = nullptr;
    const char* picture = "";
    engine::Vec2 at;  // design units, or the parent's units for a child
    int z = 0;
    Scale scale = Scale::design();
    bool thenZero = false;  // built at scale 0 whatever its scale, shown by a step later
    int opacity = 255;
    bool visible = true;
    float rotation = 0;
    bool flipY = false;
    engine::Vec2 anchor{0.5f, 0.5f};
    Place place = Place::Design;
    engine::Sprite* L::*parent = nullptr;  // a child of that prop instead of the layer
    engine::Layer* L::*layer = nullptr;    // on another layer the level owns
    bool belowTopStrip = false;            // lowered by I5_Height with the settings panel

    // The columns a row leaves out keep their defaults; these set the others.
    constexpr Prop scaled(Scale k) const {
        return with([&](Prop& p) { p.scale = k; });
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
    constexpr Prop inPoints() const {
        return with([](Prop& p) { p.place = Place::Points; });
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
            p.scale = Scale::exact(1);
        });
    }
    // Built on another layer the level owns (an overlay made before the rows), in design
    // units.
    constexpr Prop onLayer(engine::Layer* L::*l) const {
        return with([&](Prop& p) { p.layer = l; });
    }
    // The top strip of a room squeezed about its top edge moves down by I5_Height, as the
    // settings panel does, or it would sit above the screen where no finger reaches it.
    constexpr Prop inTopStrip() const {
        return with([](Prop& p) { p.belowTopStrip = true; });
    }
    // A child placed by its offset from the parent's centre; its scale stays as given.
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

// The child takes a tool from its shelf: the icon (its pulse stopped) is put away, and the
// tool shows at full size at `at`, under the finger.
inline void takeFromShelf(engine::Node& icon, engine::Node& tool, engine::Vec2 at) {
    icon.stopAllActions();
    icon.setScale(0);
    icon.setVisible(false);
    tool.setScale(avg());
    tool.setPosition(at);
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

// A table of rows, checked as it is made: a row whose parent row comes after it (or is
// itself) does not compile.
template <class L, std::size_t N>
consteval std::array<Prop<L>, N> table(const std::array<Prop<L>, N>& rows) {
    for (std::size_t child = 0; child < N; ++child) {
        if (rows[child].parent == nullptr) {
            continue;
        }
        for (std::size_t later = child; later < N; ++later) {
            if (rows[later].member == rows[child].parent) {
                throw "a parent row must come before its children";
            }
        }
    }
    return rows;
}

// Builds the rows in order, each on the level, on the layer it names, or on the prop its row
// names as parent (which an earlier row or table has built), and stores each sprite in its
// member. A row whose parent or layer is not built yet is refused, with a log line, and
// builds nothing. Equal z draw in the order of the rows.
template <class L, class Rows>
void addProps(L& level, const Rows& rows) {
    const engine::Size window = Services::windowSize();
    for (const Prop<L>& r : rows) {
        engine::Node* parent = &level;
        if (r.parent != nullptr) {
            parent = level.*r.parent;
        } else if (r.layer != nullptr) {
            parent = level.*r.layer;
        }
        if (parent == nullptr) {
            engine::logf("prop %s: its parent is not built yet", r.picture);
            continue;
        }
        auto sprite = engine::Sprite::create(r.picture);
        r.scale.applyTo(*sprite);
        sprite->setAnchorPoint(r.anchor);
        switch (r.place) {
            case Place::Design:
                sprite->setPosition(design(r.at));
                if (r.belowTopStrip) {
                    sprite->setPosition(sprite->position().x,
                                        sprite->position().y - static_cast<float>(I5_Height));
                }
                break;
            case Place::Points:
                sprite->setPosition(r.at);
                break;
            case Place::WindowCentre:
                sprite->setPosition(window.width / 2, window.height / 2);
                break;
            case Place::InParent:
                sprite->setPosition(r.at);
                break;
            case Place::ParentCentre: {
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
