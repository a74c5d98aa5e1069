/*
 * Flattens a node tree into batched triangles. collect walks the tree, multiplying each node's
 * transform onto its parent's, and skips a hidden node with its whole subtree; quad turns a
 * rectangle into six world-space vertices. Batches cover the vertices in order and without gaps.
 */
#include "engine/render.h"

namespace engine {

void DrawList::clear() {
    vertices_.clear();
    batches_.clear();
}

void DrawList::reserve(std::size_t quads) {
    vertices_.reserve(quads * 6);
    batches_.reserve(quads / 4);
}

void DrawList::quad(const Texture* texture, const Affine& world, Size size, Color4B color,
                    Blend blend, Vec2 uv0, Vec2 uv1) {
    // uv0 belongs to the top-left corner (0, h) and uv1 to the bottom-right corner (w, 0):
    // pictures store their rows top first while the design space points up.
    const Vertex bl{world.apply(Vec2{0, 0}), {uv0.x, uv1.y}, color};
    const Vertex br{world.apply(Vec2{size.width, 0}), {uv1.x, uv1.y}, color};
    const Vertex tl{world.apply(Vec2{0, size.height}), {uv0.x, uv0.y}, color};
    const Vertex tr{world.apply(Vec2{size.width, size.height}), {uv1.x, uv0.y}, color};

    // Only the last batch grows, which keeps the draw order: textures A, A, B, A with one blend
    // give batches of 12, 6 and 6 vertices.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend) {
        batches_.push_back({texture, blend, vertices_.size(), 0});
    }
    vertices_.push_back(tl);
    vertices_.push_back(bl);
    vertices_.push_back(tr);
    vertices_.push_back(tr);
    vertices_.push_back(bl);
    vertices_.push_back(br);
    batches_.back().vertexCount += 6;
}

void collect(const Node& root, const Affine& parentWorld, DrawList& out) {
    if (!root.isVisible()) {
        return;
    }
    const Affine world = parentWorld * root.nodeToParent();
    const auto& children = root.children();
    std::size_t i = 0;
    // Needs the children sorted by z: negative ones go before the parent, the rest after it.
    for (; i < children.size() && children[i]->zOrder() < 0; ++i) {
        collect(*children[i], world, out);
    }
    root.draw(out, world);
    for (; i < children.size(); ++i) {
        collect(*children[i], world, out);
    }
}

}  // namespace engine
