#include "engine/director.h"
#include "engine/render.h"
#include "engine/trace.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height) : width_(width), height_(height) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({static_cast<float>(width), static_cast<float>(height)});
}

void RenderTexture::begin() {
    list_.clear();
    // The target covers the rectangle this node occupies in the world: a node drawn into it
    // lands where it stands on screen, offset by the target's lower-left corner.
    const Affine place = parent() ? parent()->nodeToWorld() * nodeToParent() : nodeToParent();
    const Vec2 corner = place.apply(Vec2{0, 0});
    toTarget_ = Affine::translation({-corner.x, -corner.y});
}

void RenderTexture::drawNode(const Node& node) {
    const Affine parentWorld = node.parent() ? node.parent()->nodeToWorld() : Affine::identity();
    collect(node, toTarget_ * parentWorld, list_);
}

void RenderTexture::end() {
    Renderer* renderer = Director::instance().renderer();
    if (!renderer || width_ <= 0 || height_ <= 0) {
        image_ = {};
        log("no renderer: the render texture stays empty");
        return;
    }
    image_ = renderer->renderOffscreen(list_, width_, height_);
}

bool RenderTexture::saveToFile(std::string_view name) const {
    Director& director = Director::instance();
    Files& files = director.files();
    std::string why;
    if (files.writableFolder().empty()) {
        why = "the game has no folder to store it in";
    } else if (image_.savePng(files.writableFolder() / name, &why)) {
        files.noteSave(name, {});
        director.trace().write("saved", name);
        return true;
    }
    // The one line of this failure, with its reason; whatever the file held stays.
    log("cannot save " + std::string(name) + ": " + why);
    files.noteSave(name, why);
    return false;
}

}  // namespace engine
