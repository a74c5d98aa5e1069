#include "gles2/picture.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace engine::gles2 {

Picture::Picture(int width, int height, std::vector<std::uint8_t> rgba, std::string_view name)
    : width_(width), height_(height), rgba_(std::move(rgba)) {
    name_ = name;
}

Picture::~Picture() {
    // A picture outlives its context only at the end of the process, where the context's
    // own end has freed the texture already.
    if (id_ != 0 && glIsTexture(id_)) {
        glDeleteTextures(1, &id_);
    }
}

GLuint Picture::id() const {
    if (id_ == 0 && !rgba_.empty()) {
        id_ = upload(width_, height_, rgba_.data());
        // Kept in memory no more: the GL copy is the one drawn from.
        rgba_ = {};
    }
    return id_;
}

GLuint upload(int width, int height, const std::uint8_t* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pictures of any size: no mipmaps, edges clamped (what GLES2 allows for such sizes).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

namespace {

std::uint32_t crcOf(const std::uint8_t* bytes, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t be32(const std::uint8_t* b) {
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           std::uint32_t{b[3]};
}

// stb_image reads past the checksums of a PNG's chunks; the desktop's decoder (libpng)
// refuses a critical chunk before the end (IHDR, PLTE, IDAT: a capital first letter) whose
// checksum is wrong, drops an ancillary one and never reads the end chunk's. So a picture is
// refused here exactly as there.
bool criticalChecksumsHold(std::span<const std::uint8_t> png) {
    constexpr std::size_t kSignature = 8;
    std::size_t at = kSignature;
    while (at + 12 <= png.size()) {
        const std::size_t length = be32(&png[at]);
        if (length > png.size() - at - 12) {
            return true;  // cut short: the decoder tells that itself
        }
        const std::uint8_t* type = &png[at + 4];
        if (type[0] == 'I' && type[1] == 'E' && type[2] == 'N' && type[3] == 'D') {
            break;
        }
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && crcOf(type, length + 4) != be32(type + 4 + length)) {
            return false;
        }
        at += 12 + length;
    }
    return true;
}

}  // namespace

std::shared_ptr<Texture> decodePicture(const std::filesystem::path& file, std::string_view name) {
    // Far above the largest picture the game draws (a 4096 x 4096 atlas).
    constexpr std::size_t kLargestPicture = 256 * kSmallFileLimit;
    std::string why;
    const auto bytes = readWholeFile(file, kLargestPicture, why);
    if (!bytes) {
        return nullptr;
    }
    const std::span png(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(kPng, kPng + 8, png.begin()) || !criticalChecksumsHold(png)) {
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    if (!pixels) {
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return std::make_shared<Picture>(w, h, std::move(rgba), name);
}

std::shared_ptr<Texture> pictureFromPixels(const Image& pixels, std::string_view name) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() !=
            static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4) {
        return nullptr;
    }
    return std::make_shared<Picture>(pixels.width, pixels.height, pixels.rgba, name);
}

}  // namespace engine::gles2
