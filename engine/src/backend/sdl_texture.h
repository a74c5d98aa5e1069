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

class SdlTexture : public Texture {
  public:
    SdlTexture(SDL_Surface* pixels, std::string_view name);
    // No pixel lets anything behind it show through.
    bool opaque() const { return opaque_; }
    // Every pixel is the same (a veil, a plain panel): drawn as that colour, with no texel
    // fetched.
    bool flat() const { return flat_; }
    // That colour (ARGB8888), when flat.
    Uint32 colour() const { return colour_; }
    // The smallest box holding every pixel that is not wholly clear (empty: none).
    const SDL_Rect& shown() const { return shown_; }
    // For each row, the columns [first, end) between its first and last pixel that shows.
    const std::vector<std::pair<int, int>>& rowsShown() const { return rowsShown_; }
    // A coarse map of where anything shows: the picture cut into square blocks of
    // 1 << blockShift() texels a side (at most 64 across), one word per row of blocks with
    // bit i set when block i of that row holds a pixel that is not wholly clear. A turned
    // picture's clear stretches are passed over with it without reading a texel.
    const std::vector<std::uint64_t>& blocksShown() const { return blocksShown_; }
    int blockShift() const { return blockShift_; }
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
    bool opaque_ = false;
    bool flat_ = false;
    Uint32 colour_ = 0;
    SDL_Rect shown_{};
    std::vector<std::pair<int, int>> rowsShown_;
    std::vector<std::uint64_t> blocksShown_;
    int blockShift_ = 0;
    mutable std::weak_ptr<RendererCore> owner_;
    mutable SDL_Texture* uploaded_ = nullptr;
};

}  // namespace engine::backend
