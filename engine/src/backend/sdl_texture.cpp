#include "backend/sdl_texture.h"

#include <SDL_image.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

constexpr Uint32 kAlpha = 0xff000000u;

// The first pixel of [from, to) that is not wholly clear; `to` when there is none.
int firstShown(const Uint32* px, int from, int to) {
    int x = from;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= to; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alpha), zero)) != 0xffff) {
            break;
        }
    }
#endif
    while (x < to && (px[x] & kAlpha) == 0) {
        ++x;
    }
    return x;
}

// The last pixel of [from, to) that is not wholly clear; from - 1 when there is none.
int lastShown(const Uint32* px, int from, int to) {
    int x = to;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha));
    const __m128i zero = _mm_setzero_si128();
    for (; x - 4 >= from; x -= 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x - 4));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alpha), zero)) != 0xffff) {
            break;
        }
    }
#endif
    while (x > from && (px[x - 1] & kAlpha) == 0) {
        --x;
    }
    return x - 1;
}

// Whether every pixel of the row, `mask`ed, equals `value`.
bool allAre(const Uint32* px, int width, Uint32 mask, Uint32 value) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i m = _mm_set1_epi32(static_cast<int>(mask));
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, m), v)) != 0xffff) {
            return false;
        }
    }
#endif
    for (; x < width; ++x) {
        if ((px[x] & mask) != value) {
            return false;
        }
    }
    return true;
}

}  // namespace

ShapeScan::ShapeScan(int width, int height)
    : width_(width), height_(height), x0_(width), y0_(height) {
    shape_.flat = width > 0 && height > 0;
    shape_.rowsShown.reserve(static_cast<std::size_t>(std::max(height, 0)));
    // Blocks of one texel, or larger for a picture too wide for 64 of them.
    while ((width + (1 << shape_.blockShift) - 1) >> shape_.blockShift > 64) {
        ++shape_.blockShift;
    }
    const int blockRows = (height + (1 << shape_.blockShift) - 1) >> shape_.blockShift;
    shape_.blocksShown.assign(static_cast<std::size_t>(std::max(blockRows, 0)), 0);
}

void ShapeScan::row(const Uint32* px) {
    const int y = y_++;
    if (y == 0 && shape_.flat) {
        corner_ = px[0];
    }
    // Each question is asked only while its answer can still be yes, so a picture costs
    // about one look at each pixel: the first that shows from each end, then the blocks
    // between them not yet known to show.
    shape_.opaque = shape_.opaque && allAre(px, width_, kAlpha, kAlpha);
    shape_.flat = shape_.flat && allAre(px, width_, ~Uint32{0}, corner_);
    const int first = firstShown(px, 0, width_);
    if (first == width_) {
        shape_.rowsShown.emplace_back(0, 0);
        return;
    }
    const int end = lastShown(px, first, width_) + 1;
    shape_.rowsShown.emplace_back(first, end);
    x0_ = std::min(x0_, first);
    x1_ = std::max(x1_, end);
    y0_ = std::min(y0_, y);
    y1_ = y + 1;
    const int shift = shape_.blockShift;
    std::uint64_t& blocks = shape_.blocksShown[static_cast<std::size_t>(y >> shift)];
    const int firstBlock = first >> shift, lastBlock = (end - 1) >> shift;
    blocks |= std::uint64_t{1} << firstBlock | std::uint64_t{1} << lastBlock;
    for (int b = firstBlock + 1; b < lastBlock; ++b) {
        const std::uint64_t bit = std::uint64_t{1} << b;
        const int from = b << shift, to = (b + 1) << shift;
        if ((blocks & bit) == 0 && firstShown(px, from, to) < to) {
            blocks |= bit;
        }
    }
}

PictureShape ShapeScan::finish() {
    shape_.colour = shape_.flat ? corner_ : 0;
    shape_.shown = x1_ > x0_ ? SDL_Rect{x0_, y0_, x1_ - x0_, y1_ - y0_} : SDL_Rect{0, 0, 0, 0};
    return std::move(shape_);
}

SdlTexture::SdlTexture(SDL_Surface* pixels, std::string_view name, PictureShape shape)
    : pixels_(pixels), width_(pixels->w), height_(pixels->h), shape_(std::move(shape)) {
    name_ = name;
}

SdlTexture::SdlTexture(SDL_Surface* pixels, std::string_view name)
    : pixels_(pixels), width_(pixels->w), height_(pixels->h) {
    name_ = name;
    ShapeScan scan(pixels_->w, pixels_->h);
    const auto* rows = static_cast<const Uint8*>(pixels_->pixels);
    for (int y = 0; y < pixels_->h; ++y) {
        scan.row(reinterpret_cast<const Uint32*>(rows +
                                                 static_cast<std::ptrdiff_t>(y) * pixels_->pitch));
    }
    shape_ = scan.finish();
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

namespace {

// The whole file; empty when it cannot be read (or is too large to be a picture of ours).
std::vector<unsigned char> readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size <= 0 || size > 0x7fffffff) {
        return {};
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return {};
    }
    return bytes;
}

}  // namespace

std::shared_ptr<Texture> decodePicture(const std::filesystem::path& file, std::string_view name) {
    const std::vector<unsigned char> bytes = readWhole(file);
    if (bytes.empty()) {
        return nullptr;
    }
    if (!wholeIfPng(bytes)) {
        SDL_SetError("%s is cut short", file.filename().c_str());
        return nullptr;
    }
    // One pixel layout for everything: straight alpha, 0xAARRGGBB. A PNG is decoded straight
    // into it; anything else is SDL_image's, converted (a second copy, for a moment).
    if (looksLikePng(bytes.data(), bytes.size())) {
        DecodedPng png = readPng(bytes.data(), bytes.size());
        if (!png.surface) {
            return nullptr;
        }
        return std::make_shared<SdlTexture>(png.surface, name, std::move(png.shape));
    }
    SDL_Surface* rgba = nullptr;
    if (SDL_Surface* loaded =
            IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1)) {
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
