#include "backend/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <optional>

namespace engine::backend {
namespace {

// The file's bytes as libpng reads them: a read past the end is an error, never stale bytes.
struct Source {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t at;
};

void readFromSource(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (length > source->size - source->at) {
        png_error(png, "read past the end of the file");
    }
    std::memcpy(out, source->bytes + source->at, length);
    source->at += length;
}

// libpng reports an error by jumping back to the setjmp in decodeInto. The frames it jumps over
// are libpng's own and readFromSource, which hold nothing that needs destroying; what
// decodeInto makes (the surface, the row table) is kept in its caller's objects, which let it go.
struct Reading {
    png_structp png = nullptr;
    png_infop info = nullptr;
    SDL_Surface* surface = nullptr;
    std::optional<ShapeScan> scan;
};

// A surface whose pixels are not cleared first: every byte is written by the decoding.
SDL_Surface* uncleared(int width, int height) {
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    void* pixels = SDL_malloc(bytes == 0 ? 1 : bytes);
    if (!pixels) {
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        SDL_free(pixels);
        return nullptr;
    }
    // Given to the surface: SDL_FreeSurface frees what it did not borrow with SDL_free.
    s->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
    return s;
}

bool decodeInto(Reading& r, Source& source, std::unique_ptr<png_bytep[]>& rowTable) {
    if (setjmp(png_jmpbuf(r.png))) {
        return false;
    }
    png_set_read_fn(r.png, &source, readFromSource);
    png_read_info(r.png, r.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);

    // Every form becomes eight-bit red, green, blue and straight alpha, as SDL_image's reading
    // followed by a conversion to ARGB8888 gave: sixteen-bit samples keep their high byte,
    // small palettes and greys are spread to eight bits, a transparency table or key colour
    // becomes alpha, and no gamma or colour profile is applied.
    png_set_strip_16(r.png);
    png_set_packing(r.png);
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(r.png);
    }
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) {
        png_set_expand_gray_1_2_4_to_8(r.png);
    }
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(r.png);
    }
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(r.png);
    }
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    // 0xAARRGGBB in memory is blue, green, red, alpha.
    png_set_bgr(r.png);
    png_set_filler(r.png, 0xff, PNG_FILLER_AFTER);
#else
    // and alpha, red, green, blue where the high byte comes first.
    png_set_swap_alpha(r.png);
    png_set_filler(r.png, 0xff, PNG_FILLER_BEFORE);
#endif
    const int passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != static_cast<png_size_t>(width) * 4) {
        png_error(r.png, "unexpected row layout");
    }

    r.surface = uncleared(static_cast<int>(width), static_cast<int>(height));
    if (!r.surface) {
        png_error(r.png, "no memory for the picture");
    }
    r.scan.emplace(static_cast<int>(width), static_cast<int>(height));
    const auto rowAt = [&r](png_uint_32 y) {
        return static_cast<png_bytep>(r.surface->pixels) +
               static_cast<std::ptrdiff_t>(y) * r.surface->pitch;
    };
    if (passes == 1) {
        // Each row's shape taken while the row is fresh from the decoder.
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(r.png, rowAt(y), nullptr);
            r.scan->row(reinterpret_cast<const Uint32*>(rowAt(y)));
        }
        return true;
    }
    // An interlaced picture is whole only after its last pass.
    rowTable.reset(new (std::nothrow) png_bytep[height]);
    if (!rowTable) {
        png_error(r.png, "no memory for the picture");
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        rowTable[y] = rowAt(y);
    }
    png_read_image(r.png, rowTable.get());
    for (png_uint_32 y = 0; y < height; ++y) {
        r.scan->row(reinterpret_cast<const Uint32*>(rowAt(y)));
    }
    return true;
}

}  // namespace

bool looksLikePng(const unsigned char* bytes, std::size_t size) {
    return size >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

DecodedPng readPng(const unsigned char* bytes, std::size_t size) {
    Reading r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    r.info = r.png ? png_create_info_struct(r.png) : nullptr;
    if (!r.info) {
        png_destroy_read_struct(&r.png, nullptr, nullptr);
        SDL_OutOfMemory();
        return {};
    }
    Source source{bytes, size, 0};
    std::unique_ptr<png_bytep[]> rowTable;
    const bool read = decodeInto(r, source, rowTable);
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    if (!read) {
        SDL_FreeSurface(r.surface);
        SDL_SetError("Error reading the PNG file.");
        return {};
    }
    return {r.surface, r.scan->finish()};
}

}  // namespace engine::backend
