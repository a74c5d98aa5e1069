// The renderer for machines without a GPU and for headless shots: our own loops drawing
// onto 32-bit ARGB pixels of its own, copied onto a window's screen surface when there is one.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render.h"

namespace engine::backend {

class SdlTexture;

// With PLUMWICK_LAUNCH_TIMING set, the first frame a window shows prints the wall-clock time
// (seconds since the epoch) on standard error, for measuring launch to first frame.
void notePresent();

class SoftRenderer final : public Renderer {
  public:
    // Offscreen, on pixels of its own.
    SoftRenderer(int width, int height);
    // On the window's screen surface.
    explicit SoftRenderer(SDL_Window* window);
    ~SoftRenderer() override;
    SoftRenderer(const SoftRenderer&) = delete;
    SoftRenderer& operator=(const SoftRenderer&) = delete;
    bool usable() const;

    std::shared_ptr<Texture> loadTexture(const std::filesystem::path& file,
                                         std::string_view name) override;
    void render(const DrawList& list, Color4B clear) override;
    void present() override;
    Image readPixels() override;
    Image renderOffscreen(const DrawList& list, int width, int height) override;
    void setViewport(int x, int y, int width, int height) override;

  private:
    // Where the design space lands on a surface: design (x, y) at pixel (left + x * sx,
    // bottom - y * sy); drawing is clipped to `clip`.
    struct Mapping {
        float left = 0, bottom = 0, sx = 1, sy = 1;
        SDL_Rect clip{};
        bool operator==(const Mapping& o) const {
            return left == o.left && bottom == o.bottom && sx == o.sx && sy == o.sy &&
                   clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w &&
                   clip.h == o.clip.h;
        }
    };
    struct Key {
        std::uint64_t texture = 0;
        Blend blend = Blend::Normal;
        bool operator==(const Key&) const = default;
    };
    // A few areas of pixels to draw again: overlapping ones become one, and past the few kept
    // a new one joins whichever grows least.
    struct Dirty {
        static constexpr int kAreas = 8;
        SDL_Rect areas[kAreas]{};
        int count = 0;
        void mark(SDL_Rect r);
    };
    // Room for the quads of a list from the start, as much as the director's draw list keeps,
    // so that remembering a frame's list allocates nothing in play.
    static constexpr std::size_t kQuadsAhead = 1024;
    void keepRoom(std::size_t quads);
    SDL_Rect area(const SDL_Surface* s) const;
    static SDL_Rect pixelBox(const Mapping& m, const Vertex* v);
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static std::size_t topCover(const Mapping& m, const DrawList& list, std::size_t from,
                                std::size_t to);
    void drawRange(SDL_Surface* s, const Mapping& m, const DrawList& list, std::size_t from,
                   std::size_t to);
    void drawQuad(SDL_Surface* s, const Mapping& m, const DrawList::Batch& batch, const Vertex* v);
    const std::uint32_t* premultipliedFor(const SdlTexture& tex, double area);
    static void fillRect(SDL_Surface* s, const SDL_Rect& r, std::uint32_t pixel);
    static void copyRect(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& r);

    SDL_Window* window_ = nullptr;
    SDL_Surface* own_ = nullptr;  // the frame, kept from one to the next
    bool frameValid_ = false;
    SDL_Rect viewport_{};
    bool viewportSet_ = false;

    // The bottom of the list kept drawn: the first cached_ quads of the last frame's list.
    SDL_Surface* cache_ = nullptr;
    std::size_t cached_ = 0;
    // Frames in a row whose unchanged bottom reached past the cache.
    int settled_ = 0;
    static constexpr int kSettleFrames = 30;
    std::vector<Vertex> previous_;  // last frame's list
    std::vector<Key> previousKeys_, keys_;
    // Where this frame differs from the last, in pixels, and where its kept bottom does.
    Dirty dirty_, dirtyBottom_;
    std::uint32_t lastBackground_ = 0;
    // The last small picture drawn smooth (turned), premultiplied by its alpha: room for it from
    // the start, so that no frame allocates.
    static constexpr std::size_t kPremultipliedTexels = 128 * 128;
    std::vector<std::uint32_t> premultiplied_ = std::vector<std::uint32_t>(kPremultipliedTexels);
    std::uint64_t premultipliedSerial_ = 0;  // whose (0: none)
    Mapping lastMapping_{0, 0, 0, 0, {}};
};

}  // namespace engine::backend
