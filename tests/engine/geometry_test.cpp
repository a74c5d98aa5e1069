// Transforms and bounding boxes: anchors, layers' pivots, rotation direction, zero scale.
#include <cmath>

#include "support.h"

namespace enginetest {
namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;

// Allows a thousandth of a unit, because a quarter turn through float sines and cosines rarely
// lands on whole numbers. The four checks are independent, so one failure still reports the other
// sides.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3) << "x";
    EXPECT_NEAR(r.origin.y, y, 1e-3) << "y";
    EXPECT_NEAR(r.size.width, w, 1e-3) << "width";
    EXPECT_NEAR(r.size.height, h, 1e-3) << "height";
}

class Geometry : public EngineTest {};

TEST_F(Geometry, DefaultsOfEachKindOfNode) {
    // Comes before the sprite is built, as the sprite takes its 40 x 20 content size from this
    // picture.
    picture("box.png", 40, 20);
    engine::Node plain;
    engine::Sprite sprite("box.png");
    engine::Layer layer;
    engine::LayerColor colour({1, 2, 3, 4});
    engine::Scene scene;
    engine::Menu menu;

    EXPECT_EQ(plain.anchorPoint(), (Vec2{0, 0}));
    EXPECT_EQ(plain.contentSize(), (engine::Size{0, 0}));
    EXPECT_EQ(sprite.anchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(sprite.contentSize(), (engine::Size{40, 20}));
    // The casts give the list one element type, which the loop needs to deduce it from four
    // different classes.
    for (const Node* n : {static_cast<const Node*>(&layer), static_cast<const Node*>(&colour),
                          static_cast<const Node*>(&scene), static_cast<const Node*>(&menu)}) {
        EXPECT_EQ(n->anchorPoint(), (Vec2{0.5f, 0.5f})) << n->typeName();
        EXPECT_EQ(n->contentSize(), (engine::Size{768, 1024})) << n->typeName();
        EXPECT_TRUE(n->ignoresAnchorForPosition()) << n->typeName();
    }
    // A menu starts at the middle of the 768 x 1024 area, unlike a plain node, whose box tests
    // below rely on a start at (0, 0).
    EXPECT_EQ(menu.position(), (Vec2{384, 512}));
}

// The expected box is in the parent's space, given as its lower-left corner and then its size,
// after scale and turn.
struct BoxCase {
    const char* what;
    bool layer;  // positioned by its lower-left corner
    Vec2 anchor;
    Vec2 position;
    float sx, sy, rotation;
    Rect expected;
};

// The anchor point stays where the position puts it, and the box spreads around it. In "scaled
// about the anchor" the size becomes 200 x 150, and half of that taken from (200, 300) gives the
// corner (100, 225).
TEST_F(Geometry, BoundingBoxes) {
    // A 100 x 50 node in each case.
    const BoxCase cases[] = {
        {"centre anchor", false, {0.5f, 0.5f}, {200, 300}, 1, 1, 0, {{150, 275}, {100, 50}}},
        {"corner anchor", false, {0, 0}, {200, 300}, 1, 1, 0, {{200, 300}, {100, 50}}},
        {"scaled about the anchor",
         false,
         {0.5f, 0.5f},
         {200, 300},
         2,
         3,
         0,
         {{100, 225}, {200, 150}}},
        {"mirrored by a negative scale",
         false,
         {0, 0},
         {200, 300},
         -1,
         1,
         0,
         {{100, 300}, {100, 50}}},
        {"quarter turn about the centre",
         false,
         {0.5f, 0.5f},
         {200, 300},
         1,
         1,
         90,
         {{175, 250}, {50, 100}}},
        // Clockwise with y up: the corner (100, 0) of a node turned about its origin goes
        // down to (0, -100).
        {"quarter turn clockwise about the corner",
         false,
         {0, 0},
         {0, 0},
         1,
         1,
         90,
         {{0, -100}, {50, 100}}},
        {"layer: position is the corner",
         true,
         {0.5f, 0.5f},
         {10, 20},
         1,
         1,
         0,
         {{10, 20}, {100, 50}}},
        {"layer: scaled about its anchor",
         true,
         {0.5f, 0},
         {10, 20},
         2,
         2,
         0,
         {{-40, 20}, {200, 100}}},
        {"layer: turned about its anchor",
         true,
         {0.5f, 0.5f},
         {0, 0},
         1,
         1,
         90,
         {{25, -25}, {50, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node n;
        n.setContentSize({100, 50});
        // With this set, the position places the unscaled corner, while the anchor still serves as
        // pivot. In "layer: scaled about its anchor" the pivot is (10 + 50, 20) = (60, 20), and
        // doubling the 100 width about it puts the left edge at 60 - 100 = -40.
        n.setIgnoresAnchorForPosition(c.layer);
        n.setAnchorPoint(c.anchor);
        n.setPosition(c.position);
        n.setScale(c.sx, c.sy);
        n.setRotation(c.rotation);
        const Rect b = n.boundingBox();
        expectRect(b, c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height);
    }
}

TEST_F(Geometry, ZeroScaleGivesABoxThatMeetsNothing) {
    // The list takes its type from the first pair, which is why that one alone is spelled out.
    for (const auto& [sx, sy] : {std::pair{0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}}) {
        Node n;
        n.setContentSize({100, 50});
        n.setPosition(10, 10);
        n.setScale(sx, sy);
        const Rect b = n.boundingBox();
        EXPECT_TRUE(b.empty());
        // The box still has its origin at (10, 10), within the large rectangle below. Comparing
        // edges alone could find an overlap, so emptiness itself has to rule out a hit.
        EXPECT_FALSE(b.contains(n.position()));
        EXPECT_FALSE(b.intersects({{0, 0}, {1000, 1000}}));
        EXPECT_FALSE(n.worldBoundingBox().intersects({{0, 0}, {1000, 1000}}));
    }
    // Opacity and visibility leave the box alone.
    Node n;
    n.setContentSize({10, 10});
    n.setOpacity(0);
    n.setVisible(false);
    expectRect(n.boundingBox(), 0, 0, 10, 10);
}

TEST_F(Geometry, SpacesThroughAParentLayer) {
    // A squeezed layer (as screens are) turned about its top centre.
    Node layer;
    layer.setIgnoresAnchorForPosition(true);
    layer.setContentSize({768, 1024});
    // The pivot is (384, 1024), so a height y inside the layer lands at 1024 + (y - 1024) * 0.5 in
    // the world. The bottom edge, y = 0, rises to 512.
    layer.setAnchorPoint({0.5f, 1});
    layer.setScale(1, 0.5f);
    // The layer takes over the node, and child is a plain pointer to it for use while the layer
    // lives.
    auto* child = layer.addChild(std::make_unique<Node>());
    child->setPosition(384, 0);
    child->setContentSize({10, 10});

    const Vec2 w = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(w.x, 384, 1e-3);
    EXPECT_NEAR(w.y, 512, 1e-3);
    // The same path backwards: (512 - 1024) / 0.5 + 1024 = 0.
    const Vec2 back = layer.convertToNodeSpace({384, 512});
    EXPECT_NEAR(back.x, 384, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // The world box feels the layer's squeeze, so its height is 10 * 0.5 = 5. The box in the
    // parent's space, checked next, keeps the full 10.
    expectRect(child->worldBoundingBox(), 384, 512, 10, 5);
    expectRect(child->boundingBox(), 384, 0, 10, 10);
}

TEST_F(Geometry, AffineInverseUndoesTheTransform) {
    // Mixes a shift, a turn and an uneven scale, so undoing any one of them alone would not bring
    // the point back. Neither scale factor is zero, without which there would be no inverse.
    const engine::Affine m = engine::Affine::translation({5, -7}) * engine::Affine::rotation(33) *
                             engine::Affine::scaling(2, 0.5f);
    const Vec2 p = m.inverse().apply(m.apply(Vec2{13, 21}));
    EXPECT_NEAR(p.x, 13, 1e-3);
    EXPECT_NEAR(p.y, 21, 1e-3);
}

// Declared outside the engine namespace to show how a game's own class is named.
class GameLayerForName : public engine::Layer {};

// Engine classes are reported without their namespace, while a class from elsewhere keeps its full
// path. The unnamed namespace is expected in the spelling GCC and Clang use, so the last check
// depends on the compiler's naming.
TEST_F(Geometry, TypeNamesAreTheClassNames) {
    EXPECT_EQ(engine::Sprite().typeName(), "Sprite");
    EXPECT_EQ(engine::LayerColor().typeName(), "LayerColor");
    EXPECT_EQ(engine::Menu().typeName(), "Menu");
    EXPECT_EQ(engine::MenuItemImage("", "", nullptr).typeName(), "MenuItemImage");
    EXPECT_EQ(engine::Node().typeName(), "Node");
    GameLayerForName game;
    EXPECT_EQ(game.typeName(), "enginetest::(anonymous namespace)::GameLayerForName");
}

}  // namespace
}  // namespace enginetest
