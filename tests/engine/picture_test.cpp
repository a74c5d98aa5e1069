// Reading pictures: every form of PNG, written with libpng here, is decoded straight into the
// renderers' ARGB8888 layout with the very pixels SDL_image's reading and a conversion gave,
// and a broken file is refused as it was.
#include <SDL_image.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backend/decode.h"
#include "backend/sdl_texture.h"
#include "support.h"

namespace enginetest {
namespace {

using Bytes = std::vector<unsigned char>;

enum class Transparency { none, key, table };

struct Form {
    const char* what;
    int type;  // PNG colour type
    int depth;
    bool interlaced = false;
    Transparency transparency = Transparency::none;
    bool gamma = false;  // a gAMA of 1.0 and cHRM: pixels that would change if applied
    bool srgb = false;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A 13 x 11 picture of random samples in the given form (odd sizes, so every Adam7 pass and
// every packed bit position is used); with a key colour, every other row starts with it, and
// the file names it unless `keyChunk` is false.
Bytes makePng(const Form& form, unsigned seed, bool keyChunk = true) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "cannot write " << form.what;
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    constexpr int kWidth = 13, kHeight = 11;
    png_set_IHDR(png, info, kWidth, kHeight, form.depth, form.type,
                 form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::mt19937 random(seed);
    const unsigned top = (1u << form.depth) - 1;
    png_color_16 key{};
    if (form.type == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(1u << form.depth);
        for (png_color& c : palette) {
            c = {static_cast<png_byte>(random()), static_cast<png_byte>(random()),
                 static_cast<png_byte>(random())};
        }
        palette[1] = palette[0];  // a clear entry and an opaque one of the same colour
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        std::vector<png_byte> alpha(palette.size(), 255);
        if (form.transparency == Transparency::key) {
            alpha[0] = 0;
        } else if (form.transparency == Transparency::table) {
            for (png_byte& a : alpha) {
                a = static_cast<png_byte>(random());
            }
            alpha[0] = 0;
        }
        if (form.transparency != Transparency::none) {
            png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
        }
    } else if (form.transparency == Transparency::key) {
        // From a generator of its own, so the samples are those of the same seed with no key.
        std::mt19937 keys(seed + 1000);
        key.gray = static_cast<png_uint_16>(keys() & top);
        key.red = static_cast<png_uint_16>(keys() & top);
        key.green = static_cast<png_uint_16>(keys() & top);
        key.blue = static_cast<png_uint_16>(keys() & top);
        if (keyChunk) {
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    if (form.gamma) {
        png_set_gAMA(png, info, 1.0);
        png_set_cHRM(png, info, 0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06);
    }
    if (form.srgb) {
        png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    }
    png_write_info(png, info);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<Bytes> rows(kHeight, Bytes(rowBytes));
    for (Bytes& row : rows) {
        for (unsigned char& b : row) {
            b = static_cast<unsigned char>(random());
        }
    }
    if (form.transparency == Transparency::key && form.depth >= 8) {
        const bool grey = form.type == PNG_COLOR_TYPE_GRAY;
        const std::vector<png_uint_16> samples =
            grey ? std::vector<png_uint_16>{key.gray}
                 : std::vector<png_uint_16>{key.red, key.green, key.blue};
        for (int y = 0; y < kHeight; y += 2) {
            for (std::size_t i = 0; i < samples.size(); ++i) {
                if (form.depth == 16) {
                    rows[y][2 * i] = static_cast<unsigned char>(samples[i] >> 8);
                    rows[y][2 * i + 1] = static_cast<unsigned char>(samples[i]);
                } else {
                    rows[y][i] = static_cast<unsigned char>(samples[i]);
                }
            }
        }
    }
    std::vector<png_bytep> rowTable;
    for (Bytes& row : rows) {
        rowTable.push_back(row.data());
    }
    png_write_image(png, rowTable.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

using Pixels = std::vector<std::uint32_t>;

Pixels pixelsOf(const SDL_Surface* s) {
    Pixels out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(s->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}

// What the pictures were before: SDL_image's surface, converted to ARGB8888.
std::unique_ptr<Pixels> throughSdlImage(const Bytes& bytes) {
    SDL_Surface* loaded =
        IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded) {
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted) {
        return nullptr;
    }
    auto out = std::make_unique<Pixels>(pixelsOf(converted));
    SDL_FreeSurface(converted);
    return out;
}

class Pictures : public ::testing::Test {
  protected:
    // The picture as the engine decodes it from a file; null when it refuses it.
    std::unique_ptr<Pixels> decoded(const Bytes& bytes) {
        const auto file = folder_.path() / "picture.png";
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const auto tex = engine::backend::decodePicture(file, "picture.png");
        if (!tex) {
            return nullptr;
        }
        const auto* sdl = dynamic_cast<const engine::backend::SdlTexture*>(tex.get());
        EXPECT_NE(sdl, nullptr);
        return sdl ? std::make_unique<Pixels>(pixelsOf(sdl->pixels())) : nullptr;
    }
    TempDir folder_;
};

TEST_F(Pictures, EveryFormDecodesToThePixelsSdlImageGave) {
    using T = Transparency;
    const Form forms[] = {
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgba, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {"rgba 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"rgba 16-bit, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true},
        {"rgb", PNG_COLOR_TYPE_RGB, 8},
        {"rgb, interlaced", PNG_COLOR_TYPE_RGB, 8, true},
        {"rgb 16-bit", PNG_COLOR_TYPE_RGB, 16},
        {"rgb with a key colour", PNG_COLOR_TYPE_RGB, 8, false, T::key},
        {"rgb with a key colour, interlaced", PNG_COLOR_TYPE_RGB, 8, true, T::key},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 2-bit, interlaced", PNG_COLOR_TYPE_GRAY, 2, true},
        {"grey 4-bit", PNG_COLOR_TYPE_GRAY, 4},
        {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16},
        {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey with alpha, interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 8, true},
        {"grey with alpha 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette 1-bit", PNG_COLOR_TYPE_PALETTE, 1},
        {"palette 2-bit, interlaced", PNG_COLOR_TYPE_PALETTE, 2, true},
        {"palette 4-bit", PNG_COLOR_TYPE_PALETTE, 4},
        {"palette, one clear entry", PNG_COLOR_TYPE_PALETTE, 8, false, T::key},
        {"palette 1-bit, one clear entry", PNG_COLOR_TYPE_PALETTE, 1, false, T::key},
        {"palette with a transparency table", PNG_COLOR_TYPE_PALETTE, 8, false, T::table},
        {"palette 4-bit, table, interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, T::table},
        {"rgba with gamma 1.0", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, T::none, true},
        {"palette with gamma 1.0", PNG_COLOR_TYPE_PALETTE, 8, false, T::table, true},
        {"grey 16-bit with gamma 1.0", PNG_COLOR_TYPE_GRAY, 16, false, T::none, true},
        {"rgb marked sRGB", PNG_COLOR_TYPE_RGB, 8, false, T::none, false, true},
    };
    unsigned seed = 1;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        const Bytes png = makePng(form, ++seed);
        const auto before = throughSdlImage(png);
        const auto now = decoded(png);
        ASSERT_TRUE(before && now);
        EXPECT_EQ(*now, *before);
    }
}

// Two forms SDL_image read wrongly: grey with a key colour (its rows taken for 16-bit colour
// pixels) and 16-bit colour with a key colour (the key's low byte matched against the
// samples' high byte). They now read as the file says: the key colour, and only it, is clear.
TEST_F(Pictures, AKeyColourClearsExactlyThatColour) {
    const Form forms[] = {
        {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8, false, Transparency::key},
        {"grey 16-bit, interlaced", PNG_COLOR_TYPE_GRAY, 16, true, Transparency::key},
        {"rgb 16-bit", PNG_COLOR_TYPE_RGB, 16, false, Transparency::key},
    };
    unsigned seed = 100;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        const auto now = decoded(makePng(form, ++seed));
        // The same samples with no key, as a reference: the picture, every pixel opaque.
        const auto plain = decoded(makePng(form, seed, false));
        ASSERT_TRUE(now && plain);
        ASSERT_EQ(now->size(), plain->size());
        int clear = 0;
        for (std::size_t i = 0; i < now->size(); ++i) {
            const bool startsKeyedRow = i % 13 == 0 && (i / 13) % 2 == 0;
            const std::uint32_t colour = (*plain)[i] & 0xffffff;
            EXPECT_EQ((*now)[i], startsKeyedRow ? colour : (*plain)[i]) << "pixel " << i;
            clear += (*now)[i] >> 24 == 0 ? 1 : 0;
        }
        EXPECT_EQ(clear, 6);  // the random samples never hit the key by chance here
    }
}

TEST_F(Pictures, BrokenFilesAreRefusedAsBefore) {
    const Bytes good = makePng({"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8}, 7);
    const auto find = [&](const char* type) {
        const auto at = std::search(good.begin(), good.end(), type, type + 4);
        return static_cast<std::size_t>(at - good.begin());
    };
    // A header changed with its checksum mended, so that what is refused is what it says.
    const auto mendHeader = [&](Bytes& b) {
        const std::size_t at = find("IHDR");
        const uLong crc = crc32(0, b.data() + at, 17);
        for (std::size_t i = 0; i < 4; ++i) {
            b.at(at + 17 + i) = static_cast<unsigned char>(crc >> (24 - 8 * i));
        }
    };
    const std::size_t idat = find("IDAT");
    Bytes badCrc = good;
    badCrc.at(idat + 10) ^= 0x55;  // neither its checksum nor the stream holds
    Bytes badStream = good;
    badStream.at(idat + 4) = 0xff;  // and the compressed stream's header is not zlib's
    badStream.at(idat + 5) = 0xff;
    Bytes noSize = good;
    for (std::size_t i = 0; i < 4; ++i) {
        noSize.at(find("IHDR") + 4 + i) = 0;  // width 0
    }
    mendHeader(noSize);
    Bytes badType = good;
    badType.at(find("IHDR") + 13) = 5;  // no such colour type
    mendHeader(badType);
    Bytes signatureOnly(good.begin(), good.begin() + 8);
    Bytes noEnd(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(find("IEND") - 4));
    // The last two SDL_image alone would take; the check for a file cut short refused them.
    struct Case {
        const char* what;
        Bytes bytes;
        bool sdlImageRefuses = true;
    };
    const Case cases[] = {
        {"a byte of the picture data changed", badCrc},
        {"data that does not inflate", badStream},
        {"no width", noSize},
        {"an unknown colour type", badType},
        {"a signature and nothing else", signatureOnly, false},
        {"no end chunk", noEnd, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decoded(c.bytes), nullptr);
        if (c.sdlImageRefuses) {
            EXPECT_EQ(throughSdlImage(c.bytes), nullptr)
                << "SDL_image took it: the case tests nothing";
        }
    }
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

// The shape of a picture by its plain definition, one pixel at a time.
engine::backend::PictureShape plainShape(const std::vector<std::uint32_t>& px, int w, int h) {
    engine::backend::PictureShape s;
    s.flat = w > 0 && h > 0;
    const std::uint32_t corner = s.flat ? px[0] : 0;
    while ((w + (1 << s.blockShift) - 1) >> s.blockShift > 64) {
        ++s.blockShift;
    }
    s.blocksShown.assign(static_cast<std::size_t>((h + (1 << s.blockShift) - 1) >> s.blockShift),
                         0);
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y) {
        int first = w, end = 0;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = px[static_cast<std::size_t>(y * w + x)];
            s.opaque = s.opaque && p >> 24 == 255;
            s.flat = s.flat && p == corner;
            if (p >> 24 != 0) {
                first = std::min(first, x);
                end = x + 1;
                s.blocksShown[static_cast<std::size_t>(y >> s.blockShift)] |=
                    std::uint64_t{1} << (x >> s.blockShift);
            }
        }
        s.rowsShown.emplace_back(std::min(first, end), end);
        if (end > 0) {
            x0 = std::min(x0, first);
            x1 = std::max(x1, end);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    s.colour = s.flat ? corner : 0;
    s.shown = x1 > x0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
    return s;
}

// A PNG of straight ARGB8888 pixels, eight-bit RGBA.
Bytes pngOf(const std::vector<std::uint32_t>& px, int w, int h) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = px[static_cast<std::size_t>(y * w + x)];
            const auto at = static_cast<std::size_t>(x) * 4;
            row[at] = static_cast<png_byte>(p >> 16);
            row[at + 1] = static_cast<png_byte>(p >> 8);
            row[at + 2] = static_cast<png_byte>(p);
            row[at + 3] = static_cast<png_byte>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void expectShape(const engine::backend::SdlTexture& tex, const engine::backend::PictureShape& s) {
    EXPECT_EQ(tex.opaque(), s.opaque);
    EXPECT_EQ(tex.flat(), s.flat);
    EXPECT_EQ(tex.colour(), s.colour);
    EXPECT_EQ(tex.shown().x, s.shown.x);
    EXPECT_EQ(tex.shown().y, s.shown.y);
    EXPECT_EQ(tex.shown().w, s.shown.w);
    EXPECT_EQ(tex.shown().h, s.shown.h);
    EXPECT_EQ(tex.rowsShown(), s.rowsShown);
    EXPECT_EQ(tex.blocksShown(), s.blocksShown);
    EXPECT_EQ(tex.blockShift(), s.blockShift);
}

// What the software loops are told about a picture (where it shows, whether it is solid or
// one colour), worked out while it is decoded, is what its pixels say, for pictures narrow
// and wide (one-texel blocks and larger), solid, one colour, clear, and with clear holes,
// edges and specks anywhere.
TEST_F(Pictures, TheShapeWorkedOutWhileDecodingIsWhatThePixelsSay) {
    struct Case {
        const char* what;
        int w, h;
        std::uint32_t (*pixel)(int x, int y, std::mt19937& random);
    };
    const Case cases[] = {
        {"solid", 37, 9,
         [](int x, int y, std::mt19937&) {
             return 0xff000000u | static_cast<std::uint32_t>(x * 7 + y);
         }},
        {"one colour", 70, 5, [](int, int, std::mt19937&) { return 0x80402010u; }},
        {"one clear colour", 3, 3, [](int, int, std::mt19937&) { return 0u; }},
        {"clear with coloured clear pixels", 9, 4,
         [](int x, int, std::mt19937&) { return static_cast<std::uint32_t>(x); }},
        {"a solid disc on clear", 150, 90,
         [](int x, int y, std::mt19937&) {
             return (x - 75) * (x - 75) + (y - 45) * (y - 45) < 40 * 40 ? 0xff336699u : 0u;
         }},
        {"specks", 300, 40,
         [](int, int, std::mt19937& r) {
             return r() % 97 == 0 ? static_cast<std::uint32_t>(1 + r() % 255) << 24 | 0x123456u
                                  : 0x00ffffffu;
         }},
        {"half alpha, a clear band", 1030, 6,
         [](int x, int, std::mt19937&) { return x > 500 && x < 700 ? 0u : 0x7f010203u; }},
        {"one column", 1, 17,
         [](int, int y, std::mt19937&) { return y % 3 == 0 ? 0xff000000u : 0u; }},
    };
    unsigned seed = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(++seed);
        std::vector<std::uint32_t> px(static_cast<std::size_t>(c.w * c.h));
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                px[static_cast<std::size_t>(y * c.w + x)] = c.pixel(x, y, random);
            }
        }
        const auto expected = plainShape(px, c.w, c.h);
        // Scanned from pixels in memory, and from a PNG as it is decoded.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < c.h; ++y) {
            std::copy_n(px.data() + y * c.w, c.w,
                        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                         y * s->pitch));
        }
        expectShape(engine::backend::SdlTexture(s, "memory"), expected);
        const auto file = folder_.path() / "shape.png";
        const Bytes png = pngOf(px, c.w, c.h);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        const auto tex = engine::backend::decodePicture(file, "shape.png");
        ASSERT_NE(tex, nullptr);
        expectShape(*static_cast<const engine::backend::SdlTexture*>(tex.get()), expected);
    }
}

}  // namespace
}  // namespace enginetest
