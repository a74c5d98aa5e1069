#include "engine/director.h"
#include "engine/node.h"
#include "engine/render.h"
#include "engine/storage.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite::Sprite(std::string_view file) : Sprite() {
    setTexture(file);
}

Sprite::~Sprite() = default;

void Sprite::setTexture(std::string_view file) {
    // Room for a long picture name from the start, so that re-imaging a sprite in play (a
    // card, a switch) does not grow it.
    constexpr std::size_t kNameRoom = 48;
    if (file_.capacity() < kNameRoom) {
        file_.reserve(kNameRoom);
    }
    file_ = file;
    texture_ = Director::instance().textureCache().get(file);
    if (texture_) {
        setContentSize(
            {static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
    } else {
        setContentSize({});
    }
}

void Sprite::draw(DrawList& out, const Affine& world) const {
    if (!texture_ || opacity() == 0) {
        return;
    }
    // Flips mirror the picture inside the same rectangle.
    Vec2 uv0{flipX_ ? 1.0f : 0.0f, flipY_ ? 1.0f : 0.0f};
    Vec2 uv1{flipX_ ? 0.0f : 1.0f, flipY_ ? 0.0f : 1.0f};
    out.quad(texture_.get(), world, contentSize(),
             {color_.r, color_.g, color_.b, static_cast<std::uint8_t>(opacity())},
             additive_ ? Blend::Additive : Blend::Normal, uv0, uv1);
}

}  // namespace engine
