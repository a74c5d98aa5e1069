#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdlib>  // defines __GLIBC__ where it is glibc
#include <fstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "backend/decode.h"
#include "engine/render.h"
#include "engine/storage.h"
#include "engine/trace.h"

namespace engine {
namespace {

// Written by the asset build beside the pictures: one line a picture, its name, width and
// height in pixels, separated by tabs (names may hold spaces).
constexpr std::string_view kPictureSizes = "picture-sizes.txt";
constexpr int kLargestPicture = 8192;

bool readSize(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && out > 0 &&
           out <= kLargestPicture;
}

// A quiet stand-in: light grey with a soft, slightly darker rim, so a child sees a plain
// button-sized shape rather than a hole, and nothing alarming.
Image placeholderPixels(int width, int height) {
    constexpr std::uint8_t kInside = 226;
    constexpr std::array<std::uint8_t, 3> kRim{184, 198, 212};  // outermost first
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t* out = image.rgba.data();
    for (int y = 0; y < height; ++y) {
        const int fromTopOrBottom = std::min(y, height - 1 - y);
        for (int x = 0; x < width; ++x, out += 4) {
            const int edge = std::min(fromTopOrBottom, std::min(x, width - 1 - x));
            const std::uint8_t grey = edge < static_cast<int>(kRim.size())
                                          ? kRim[static_cast<std::size_t>(edge)]
                                          : kInside;
            out[0] = out[1] = out[2] = grey;
            out[3] = 255;
        }
    }
    return image;
}

}  // namespace

std::shared_ptr<Texture> Renderer::makeTexture(const Image& pixels, std::string_view name) {
    return backend::pictureFromPixels(pixels, name);
}

namespace {

// Decoded pictures are this program's big blocks, and a whole screen of them is let go at once
// when a scene goes. After the first such block is freed glibc would raise its threshold for
// giving a block its own mapping past their size and keep later pictures in the heap, where
// the memory of every screen that went stays with the process; with the threshold fixed, each
// picture has a mapping of its own and its memory goes back to the system when it is freed.
void givePicturesTheirOwnMappings() {
#if defined(__GLIBC__)
    static const bool fixed = mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;
    static_cast<void>(fixed);
#endif
}

std::size_t bytesOf(const Texture& t) {
    return static_cast<std::size_t>(t.width()) * static_cast<std::size_t>(t.height()) * 4;
}

}  // namespace

Texture::Texture() {
    static std::atomic<std::uint64_t> next{1};
    serial_ = next.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<Texture> TextureCache::get(std::string_view file) {
    if (file.empty()) {
        return nullptr;
    }
    if (const auto it = textures_.find(file); it != textures_.end()) {
        return use(it->second);
    }
    if (failed_.contains(file)) {
        return placeholder(file);
    }
    const auto path = files_.find(file);
    if (!path) {
        failed_.emplace(file);
        files_.reportOnce(file, "missing asset");
        return placeholder(file);
    }
    std::shared_ptr<Texture> tex = decode(*path, file);
    if (!tex) {
        failed_.emplace(file);
        files_.reportOnce(file, "unreadable picture");
        return placeholder(file);
    }
    return tex;
}

std::shared_ptr<Texture> TextureCache::preload(std::string_view file) {
    if (file.empty() || failed_.contains(file)) {
        return nullptr;
    }
    if (const auto it = textures_.find(file); it != textures_.end()) {
        return use(it->second);
    }
    const auto path = files_.find(file);
    if (!path) {
        return nullptr;
    }
    return decode(*path, file);
}

// Decoded once into memory, the way the renderer draws it (SDL's or GLES2's), and held; the
// renderer uploads the picture when it first draws it. Null when the file cannot be read.
std::shared_ptr<Texture> TextureCache::decode(const std::filesystem::path& path,
                                              std::string_view file) {
    givePicturesTheirOwnMappings();
    std::shared_ptr<Texture> tex =
        renderer_ ? renderer_->loadTexture(path, file) : backend::decodePicture(path, file);
    if (tex) {
        ++decodes_;
        hold(file, tex);
    }
    return tex;
}

std::shared_ptr<Texture> TextureCache::placeholder(std::string_view file) {
    const auto& sizes = pictureSizes();
    const auto it = sizes.find(file);
    if (it == sizes.end()) {
        return nullptr;
    }
    const Image pixels = placeholderPixels(it->second.width, it->second.height);
    std::shared_ptr<Texture> tex =
        renderer_ ? renderer_->makeTexture(pixels, file) : backend::pictureFromPixels(pixels, file);
    if (tex) {
        // Kept like a decoded picture, so it is made once, not at every sprite that asks.
        hold(file, tex);
    }
    return tex;
}

const std::map<std::string, TextureCache::PictureSize, std::less<>>& TextureCache::pictureSizes() {
    if (sizes_) {
        return *sizes_;
    }
    sizes_.emplace();
    const auto path = files_.find(kPictureSizes);
    if (!path) {
        return *sizes_;  // no list: a picture that cannot be read shows nothing
    }
    std::ifstream in(*path);
    std::string line;
    int number = 0;
    int firstBad = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::string_view text(line);
        const auto tab1 = text.find('\t');
        const auto tab2 = tab1 == std::string_view::npos ? tab1 : text.find('\t', tab1 + 1);
        PictureSize size;
        if (tab2 == std::string_view::npos || tab1 == 0 ||
            !readSize(text.substr(tab1 + 1, tab2 - tab1 - 1), size.width) ||
            !readSize(text.substr(tab2 + 1), size.height)) {
            firstBad = firstBad == 0 ? number : firstBad;
            continue;
        }
        sizes_->insert_or_assign(std::string(text.substr(0, tab1)), size);
    }
    if (firstBad != 0) {
        log(std::string(kPictureSizes) + " line " + std::to_string(firstBad) +
            " is not NAME, WIDTH and HEIGHT between tabs; such lines are left out");
    }
    return *sizes_;
}

const std::shared_ptr<Texture>& TextureCache::use(Held& held) {
    held.lastUse = ++clock_;
    return held.texture;
}

void TextureCache::hold(std::string_view file, const std::shared_ptr<Texture>& tex) {
    if (!textures_.emplace(std::string(file), Held{tex, ++clock_}).second) {
        return;
    }
    bytes_ += bytesOf(*tex);
    peakBytes_ = std::max(peakBytes_, bytes_);
}

void TextureCache::removeUnused() {
    std::erase_if(textures_, [this](const auto& kv) {
        if (kv.second.texture.use_count() != 1) {
            return false;
        }
        bytes_ -= bytesOf(*kv.second.texture);
        return true;
    });
}

void TextureCache::trimToBudget() {
    // One at a time, the least recently used first; a screen lets go of a few dozen at most,
    // and nothing here takes memory.
    while (bytes_ > budget_) {
        auto oldest = textures_.end();
        for (auto it = textures_.begin(); it != textures_.end(); ++it) {
            if (it->second.texture.use_count() == 1 &&
                (oldest == textures_.end() || it->second.lastUse < oldest->second.lastUse)) {
                oldest = it;
            }
        }
        if (oldest == textures_.end()) {
            return;  // everything left is in use
        }
        bytes_ -= bytesOf(*oldest->second.texture);
        textures_.erase(oldest);
    }
}

void TextureCache::removeAll() {
    textures_.clear();
    bytes_ = 0;
    failed_.clear();
}

void TextureCache::clear() {
    removeAll();
    sizes_.reset();
    decodes_ = 0;
    peakBytes_ = 0;
    renderer_ = nullptr;
    budget_ = kDecodedBudget;
    clock_ = 0;
}

}  // namespace engine
