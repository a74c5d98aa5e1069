// A decoded picture (libpng for PNG files, SDL2_image for any other kind), kept in memory as
// an ARGB8888 surface (the layout both the software loops and SDL's GPU renderers take as they
// are); an SDL renderer that draws it makes its own SDL texture from it once.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/storage.h"

namespace engine::backend {

// Owns one SDL_Renderer; textures hold it weakly, so a renderer that is gone is never touched.
struct RendererCore {
    SDL_Renderer* renderer = nullptr;
    // The renderer keeps its own copy of every picture it is given (a GPU renderer): the
    // decoded pixels are let go once uploaded, so each picture is held once.
    bool keepsCopies = false;
    ~RendererCore();
};

// What a picture's pixels tell the software loops: whether anything shows through, whether
// it is one colour, and where it shows at all (many canvases are large and mostly clear, so
// their parts line up frame to frame).
struct PictureShape {
    bool opaque = true;
    bool flat = false;
    Uint32 colour = 0;
    SDL_Rect shown{};
    std::vector<std::pair<int, int>> rowsShown;
    std::vector<std::uint64_t> blocksShown;
    int blockShift = 0;
};

// Works out a picture's shape row by row, each row as soon as it is decoded (while it is still
// in the processor's cache), so that no second pass over the pixels is needed.
class ShapeScan {
  public:
    ShapeScan(int width, int height);
    // The next row, top first; `pixels` is ARGB8888, `width` of them.
    void row(const Uint32* pixels);
    PictureShape finish();

  private:
    int width_, height_;
    int y_ = 0;
    Uint32 corner_ = 0;
    int x0_, y0_, x1_ = 0, y1_ = 0;
    PictureShape shape_;
};

class SdlTexture : public Texture {
  public:
    // Scans the pixels for their shape.
    SdlTexture(SDL_Surface* pixels, std::string_view name);
    // With the shape already worked out as they were decoded.
    SdlTexture(SDL_Surface* pixels, std::string_view name, PictureShape shape);
    // No pixel lets anything behind it show through.
    bool opaque() const { return shape_.opaque; }
    // Every pixel is the same (a veil, a plain panel): drawn as that colour, with no texel
    // fetched.
    bool flat() const { return shape_.flat; }
    // That colour (ARGB8888), when flat.
    Uint32 colour() const { return shape_.colour; }
    // The smallest box holding every pixel that is not wholly clear (empty: none).
    const SDL_Rect& shown() const { return shape_.shown; }
    // For each row, the columns [first, end) between its first and last pixel that shows.
    const std::vector<std::pair<int, int>>& rowsShown() const { return shape_.rowsShown; }
    // A coarse map of where anything shows: the picture cut into square blocks of
    // 1 << blockShift() texels a side (at most 64 across), one word per row of blocks with
    // bit i set when block i of that row holds a pixel that is not wholly clear. A turned
    // picture's clear stretches are passed over with it without reading a texel.
    const std::vector<std::uint64_t>& blocksShown() const { return shape_.blocksShown; }
    int blockShift() const { return shape_.blockShift; }
    ~SdlTexture() override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    // The decoded pixels (ARGB8888); null once a renderer that keeps its own copy has them.
    const SDL_Surface* pixels() const { return pixels_; }
    // The SDL texture for this renderer, made on first use; null when it cannot be made.
    SDL_Texture* on(const std::shared_ptr<RendererCore>& core) const;

  private:
    mutable SDL_Surface* pixels_;
    int width_ = 0, height_ = 0;
    PictureShape shape_;
    mutable std::weak_ptr<RendererCore> owner_;
    mutable SDL_Texture* uploaded_ = nullptr;
};

}  // namespace engine::backend
