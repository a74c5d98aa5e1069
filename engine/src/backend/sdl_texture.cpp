#include "backend/sdl_texture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "backend/decode.h"
#include "backend/png_reader.h"

namespace engine::backend {

RendererCore::~RendererCore() {
    // Destroying the renderer frees every texture made for it.
    if (renderer) {
        SDL_DestroyRenderer(renderer);
    }
}

SdlTexture::SdlTexture(SDL_Surface* pixels, std::string_view name)
    : pixels_(pixels), width_(pixels->w), height_(pixels->h) {
    name_ = name;
    // Whether anything shows through, and the box of the pixels that show at all (many
    // canvases are large and mostly clear, so their parts line up frame to frame).
    opaque_ = true;
    flat_ = pixels_->w > 0 && pixels_->h > 0;
    const Uint32 corner = flat_ ? *static_cast<const Uint32*>(pixels_->pixels) : 0;
    int x0 = pixels_->w, y0 = pixels_->h, x1 = 0, y1 = 0;
    rowsShown_.reserve(static_cast<std::size_t>(pixels_->h));
    // Blocks of one texel, or larger for a picture too wide for 64 of them.
    while ((pixels_->w + (1 << blockShift_) - 1) >> blockShift_ > 64) {
        ++blockShift_;
    }
    blocksShown_.assign(
        static_cast<std::size_t>((pixels_->h + (1 << blockShift_) - 1) >> blockShift_), 0);
    const auto* rows = static_cast<const Uint8*>(pixels_->pixels);
    for (int y = 0; y < pixels_->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(rows + static_cast<std::ptrdiff_t>(y) * pixels_->pitch);
        int first = pixels_->w, end = 0;
        for (int x = 0; x < pixels_->w; ++x) {
            const Uint32 a = row[x] >> 24;
            opaque_ = opaque_ && a == 255;
            flat_ = flat_ && row[x] == corner;
            if (a != 0) {
                first = std::min(first, x);
                end = x + 1;
                blocksShown_[static_cast<std::size_t>(y >> blockShift_)] |= std::uint64_t{1}
                                                                            << (x >> blockShift_);
            }
        }
        rowsShown_.emplace_back(std::min(first, end), end);
        if (end > 0) {
            x0 = std::min(x0, first);
            x1 = std::max(x1, end);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
    }
    colour_ = flat_ ? corner : 0;
    shown_ = x1 > x0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
}

SdlTexture::~SdlTexture() {
    if (uploaded_ && !owner_.expired()) {
        SDL_DestroyTexture(uploaded_);
    }
    SDL_FreeSurface(pixels_);
}

SDL_Texture* SdlTexture::on(const std::shared_ptr<RendererCore>& core) const {
    const auto owner = owner_.lock();
    if (owner == core && uploaded_) {
        return uploaded_;
    }
    if (!pixels_) {
        return nullptr;  // given to another renderer, which kept the only copy
    }
    if (owner && uploaded_) {
        SDL_DestroyTexture(uploaded_);
    }
    uploaded_ = SDL_CreateTextureFromSurface(core->renderer, pixels_);
    owner_ = core;
    if (uploaded_) {
        SDL_SetTextureBlendMode(uploaded_, SDL_BLENDMODE_BLEND);
        if (core->keepsCopies) {
            SDL_FreeSurface(pixels_);
            pixels_ = nullptr;
        }
    }
    return uploaded_;
}

namespace {

// Whether a PNG's chunks all lie inside the file up to its end chunk. SDL_image's reader
// ignores a short read, so libpng, handed a file cut short inside a chunk it may skip (a
// transparency table, say), reads the same stale bytes again and again and never returns.
// Anything that is not a PNG is left to SDL_image as it is.
bool wholeIfPng(const std::vector<unsigned char>& bytes) {
    if (!looksLikePng(bytes.data(), bytes.size())) {
        return true;
    }
    std::size_t at = 8;
    while (bytes.size() - at >= 12) {
        const std::uint64_t length = (std::uint64_t{bytes[at]} << 24) | (bytes[at + 1] << 16) |
                                     (bytes[at + 2] << 8) | bytes[at + 3];
        if (length > bytes.size() - at - 12) {
            return false;
        }
        if (std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                       bytes.begin() + static_cast<std::ptrdiff_t>(at) + 8, "IEND")) {
            return true;
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

}  // namespace

std::shared_ptr<Texture> decodePicture(const std::filesystem::path& file, std::string_view name) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    if (bytes.empty() || bytes.size() > 0x7fffffff) {
        return nullptr;
    }
    if (!wholeIfPng(bytes)) {
        SDL_SetError("%s is cut short", file.filename().c_str());
        return nullptr;
    }
    // One pixel layout for everything: straight alpha, 0xAARRGGBB. A PNG is decoded straight
    // into it; anything else is SDL_image's, converted (a second copy, for a moment).
    SDL_Surface* rgba = nullptr;
    if (looksLikePng(bytes.data(), bytes.size())) {
        rgba = readPng(bytes.data(), bytes.size());
    } else if (SDL_Surface* loaded = IMG_Load_RW(
                   SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1)) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    if (!rgba) {
        return nullptr;
    }
    return std::make_shared<SdlTexture>(rgba, name);
}

std::shared_ptr<Texture> pictureFromPixels(const Image& image, std::string_view name) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        return nullptr;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        return nullptr;
    }
    const std::uint8_t* in = image.rgba.data();
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < image.width; ++x, in += 4) {
            row[x] = Uint32{in[3]} << 24 | Uint32{in[0]} << 16 | Uint32{in[1]} << 8 | in[2];
        }
    }
    return std::make_shared<SdlTexture>(s, name);
}

}  // namespace engine::backend
