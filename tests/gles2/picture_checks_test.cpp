// The GLES2 renderer's pictures (the browser's and Android's) are decoded by stb_image, the
// desktop's by libpng: the two must agree on what is a picture. stb_image alone reads past a
// chunk's checksum, so the cases here are PNG files with one checksum broken.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../common/TestFiles.h"
#include "backend/png_reader.h"
#include "gles2/picture.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t be32(const std::string& b, std::size_t at) {
    return (std::uint32_t{static_cast<std::uint8_t>(b[at])} << 24) |
           (std::uint32_t{static_cast<std::uint8_t>(b[at + 1])} << 16) |
           (std::uint32_t{static_cast<std::uint8_t>(b[at + 2])} << 8) |
           std::uint32_t{static_cast<std::uint8_t>(b[at + 3])};
}

// Where the chunk of that type starts (its length field).
std::size_t chunkAt(const std::string& png, std::string_view type) {
    std::size_t at = 8;
    while (at + 8 <= png.size() && png.compare(at + 4, 4, type) != 0) {
        at += 12 + be32(png, at);
    }
    return at;
}

// A tEXt chunk with a right checksum, placed after IHDR.
std::string withText(std::string png) {
    std::string chunk = "tEXtComment";
    chunk += '\0';
    chunk += "made for a test";
    const auto length = static_cast<std::uint32_t>(chunk.size() - 4);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
    std::string whole;
    for (const std::uint32_t v : {length}) {
        for (int s = 24; s >= 0; s -= 8) {
            whole += static_cast<char>((v >> s) & 0xFF);
        }
    }
    whole += chunk;
    for (int s = 24; s >= 0; s -= 8) {
        whole += static_cast<char>((crc >> s) & 0xFF);
    }
    const std::size_t idat = chunkAt(png, "IDAT");
    png.insert(idat, whole);
    return png;
}

// The chunk's checksum with one bit turned.
std::string breakChecksum(std::string png, std::string_view type) {
    const std::size_t at = chunkAt(png, type);
    png[at + 8 + be32(png, at)] ^= 0x01;
    return png;
}

bool desktopReads(const std::string& png) {
    SDL_Surface* s =
        engine::backend::readPng(reinterpret_cast<const unsigned char*>(png.data()), png.size())
            .surface;
    if (s) {
        SDL_FreeSurface(s);
    }
    return s != nullptr;
}

TEST(Gles2Pictures, RefuseWhatTheDesktopDecoderRefuses) {
    testfiles::TempFolder dir;
    ASSERT_TRUE(testfiles::writePicture(dir.path() / "good.png", 16, 8, {200, 40, 90, 180}));
    const std::string good = withText(readAll(dir.path() / "good.png"));
    struct Case {
        const char* what;
        std::string png;
        bool picture;
    };
    const Case cases[] = {
        {"a whole picture", good, true},
        {"a bad IHDR checksum", breakChecksum(good, "IHDR"), false},
        {"a bad IDAT checksum", breakChecksum(good, "IDAT"), false},
        // The desktop's decoder stops at the last picture data; an ancillary chunk with a bad
        // checksum is dropped, the picture kept.
        {"a bad IEND checksum", breakChecksum(good, "IEND"), true},
        {"a bad tEXt checksum", breakChecksum(good, "tEXt"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testfiles::writeText(dir.path() / "case.png", c.png);
        EXPECT_EQ(desktopReads(c.png), c.picture);
        const auto picture = engine::gles2::decodePicture(dir.path() / "case.png", "case.png");
        EXPECT_EQ(picture != nullptr, c.picture);
        if (picture) {
            EXPECT_EQ(picture->width(), 16);
            EXPECT_EQ(picture->height(), 8);
        }
    }
}

}  // namespace
