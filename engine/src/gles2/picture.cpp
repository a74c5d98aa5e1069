#include "gles2/picture.h"

#include <stb_image.h>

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

std::shared_ptr<Texture> decodePicture(const std::filesystem::path& file, std::string_view name) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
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
