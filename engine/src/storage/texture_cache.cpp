#include <atomic>

#include "backend/decode.h"
#include "engine/render.h"
#include "engine/storage.h"

namespace engine {

Texture::Texture() {
    static std::atomic<std::uint64_t> next{1};
    serial_ = next.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<Texture> TextureCache::get(std::string_view file) {
    if (file.empty()) {
        return nullptr;
    }
    if (const auto it = textures_.find(file); it != textures_.end()) {
        return it->second;
    }
    if (failed_.contains(file)) {
        return nullptr;
    }
    const auto path = files_.find(file);
    if (!path) {
        failed_.emplace(file);
        files_.reportOnce(file, "missing asset");
        return nullptr;
    }
    // Decoded once into memory, the way the renderer draws it (SDL's or GLES2's); it uploads
    // the picture when it first draws it.
    std::shared_ptr<Texture> tex =
        renderer_ ? renderer_->loadTexture(*path, file) : backend::decodePicture(*path, file);
    if (!tex) {
        failed_.emplace(file);
        files_.reportOnce(file, "unreadable picture");
        return nullptr;
    }
    ++decodes_;
    textures_.emplace(std::string(file), tex);
    return tex;
}

std::shared_ptr<Texture> TextureCache::preload(std::string_view file) {
    if (file.empty() || failed_.contains(file)) {
        return nullptr;
    }
    if (const auto it = textures_.find(file); it != textures_.end()) {
        return it->second;
    }
    const auto path = files_.find(file);
    if (!path) {
        return nullptr;
    }
    std::shared_ptr<Texture> tex =
        renderer_ ? renderer_->loadTexture(*path, file) : backend::decodePicture(*path, file);
    if (!tex) {
        return nullptr;
    }
    ++decodes_;
    textures_.emplace(std::string(file), tex);
    return tex;
}

std::size_t TextureCache::decodedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, tex] : textures_) {
        bytes +=
            static_cast<std::size_t>(tex->width()) * static_cast<std::size_t>(tex->height()) * 4;
    }
    return bytes;
}

void TextureCache::removeUnused() {
    std::erase_if(textures_, [](const auto& kv) { return kv.second.use_count() == 1; });
}

void TextureCache::removeAll() {
    textures_.clear();
    failed_.clear();
}

void TextureCache::clear() {
    removeAll();
    decodes_ = 0;
    renderer_ = nullptr;
}

}  // namespace engine
