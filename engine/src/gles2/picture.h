// A picture for the GLES2 renderer: decoded into memory once (stb_image, a header library
// from Debian), uploaded into the current GL context the first time it is drawn.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render.h"
#include "engine/storage.h"

namespace engine::gles2 {

class Picture : public Texture {
  public:
    Picture(int width, int height, std::vector<std::uint8_t> rgba, std::string_view name);
    ~Picture() override;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    int width() const override { return width_; }
    int height() const override { return height_; }
    // The GL texture, uploaded on first use; 0 when it cannot be made.
    GLuint id() const;

  private:
    int width_, height_;
    mutable std::vector<std::uint8_t> rgba_;  // dropped once uploaded
    mutable GLuint id_ = 0;
};

// A texture of straight RGBA pixels, rows top first (null pixels: left undefined), clamped
// and filtered linearly; the current context owns it.
GLuint upload(int width, int height, const std::uint8_t* rgba);

// The picture in `file`, or null when it cannot be read as a picture.
std::shared_ptr<Texture> decodePicture(const std::filesystem::path& file, std::string_view name);
// A picture from RGBA pixels in memory (rows top first); null when they do not fit its size.
std::shared_ptr<Texture> pictureFromPixels(const Image& pixels, std::string_view name);

}  // namespace engine::gles2
