// Values no game would choose but a host, a bad report or a runaway action can bring: a
// picture scaled to nothing, to the largest float, by a negative or NaN factor, and touches
// at NaN, infinity or billions of pixels away. Drawing stays within the view in cost and
// memory, and the touch door lets only sane points in.
#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "backend/sdl_renderer.h"
#include "engine/backend.h"
#include "support.h"

namespace enginetest {
namespace {

using engine::Color4B;
using engine::Sprite;

// Every allocation SDL makes while one is alive goes through here: the largest request is
// noted, and one past the cap is refused instead of made, so a fault shows as a figure and
// not as gigabytes taken from the machine.
class SdlAllocations {
  public:
    // One guard may be alive at a time, as the saved functions are static. A second would read the
    // hooks back as SDL's own, and capMalloc would then call itself without end. The cap and the
    // figure are set before the hooks go in, because the hooks read them from the first call.
    explicit SdlAllocations(std::size_t cap) {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        cap_ = cap;
        largest_ = 0;
        SDL_SetMemoryFunctions(&SdlAllocations::capMalloc, &SdlAllocations::capCalloc,
                               &SdlAllocations::capRealloc, free_);
    }
    // SDL's own free stays installed throughout, so a block taken before or during the guard can
    // be released after it.
    ~SdlAllocations() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
    SdlAllocations(const SdlAllocations&) = delete;
    SdlAllocations& operator=(const SdlAllocations&) = delete;
    static std::size_t largest() { return largest_; }
    static void restart() { largest_ = 0; }

  private:
    // Raises the record without a lock. A failed exchange reloads seen with the current record, so
    // the loop ends once this thread has stored n or another has stored at least as much. The size
    // is noted even when it is then refused, and a request of exactly the cap passes.
    static bool allowed(std::size_t n) {
        std::size_t seen = largest_.load();
        while (n > seen && !largest_.compare_exchange_weak(seen, n)) {
        }
        return n <= cap_;
    }
    static void* capMalloc(std::size_t n) { return allowed(n) ? malloc_(n) : nullptr; }
    static void* capCalloc(std::size_t count, std::size_t size) {
        // Checked by division, because the product itself could wrap to a small number and slip
        // under the cap. A size of zero is let through first, to avoid dividing by it. A request
        // that would wrap is refused without being noted.
        const bool fits = size == 0 || count <= std::numeric_limits<std::size_t>::max() / size;
        return fits && allowed(count * size) ? calloc_(count, size) : nullptr;
    }
    // Judges the whole new size, not the growth. On refusal the old block is untouched and still
    // belongs to the caller, as realloc promises.
    static void* capRealloc(void* p, std::size_t n) {
        return allowed(n) ? realloc_(p, n) : nullptr;
    }

    // Static, because SDL takes plain function pointers that carry no object with them.
    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;
    static inline std::size_t cap_ = 0;
    static inline std::atomic<std::size_t> largest_{0};
};

constexpr int kW = 768, kH = 1024;
// One frame at four bytes a pixel: 768 * 1024 * 4 = 3,145,728 bytes.
constexpr std::size_t kViewBytes = std::size_t{kW} * kH * 4;
constexpr Color4B kGreen{30, 160, 90, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// Expects rows packed without padding, and x and y inside the image, since nothing checks them. In
// a 768 wide image the pixel (7, 7) starts at byte (7 * 768 + 7) * 4 = 21532.
Color4B pixel(const engine::Image& img, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

// Counts the pixels of a 16 x 16 grid over the view that show the colour.
int gridShowing(const engine::Image& img, Color4B c) {
    // Samples lie 48 pixels apart across and 64 down, from (7, 7) to (727, 967), so a view filled
    // with the colour gives 256. The match is exact, and the image must be at least kW x kH.
    int n = 0;
    for (int gy = 0; gy < 16; ++gy) {
        for (int gx = 0; gx < 16; ++gx) {
            n += pixel(img, gx * kW / 16 + 7, gy * kH / 16 + 7) == c ? 1 : 0;
        }
    }
    return n;
}

class ExtremeTransforms : public EngineTest {};

TEST_F(ExtremeTransforms, DrawWithinTheViewWhateverTheScaleOrTurn) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    // Anything leaves the pixels unchecked: such a case has only to finish, keep to the memory
    // limit and give an image of the right size.
    enum class Shows { Everything, Nothing, Anything };
    struct Case {
        const char* what;
        float sx, sy, rotation;
        bool flipped;
        Shows shows;
    };
    const Case cases[] = {
        {"blown up a million times", 1e6f, 1e6f, 0, false, Shows::Everything},
        {"blown up 1e30 times and turned", 1e30f, 1e30f, 30, false, Shows::Everything},
        {"mirrored by a huge negative scale", -1e30f, 1e30f, 0, false, Shows::Everything},
        {"upside down, flipped and turned", 1e20f, -1e20f, 200, true, Shows::Everything},
        {"flipped and blown up upright", 1e9f, 1e9f, 0, true, Shows::Everything},
        {"squeezed past the view as a host report did", 100, 2.1e7f, 0, false, Shows::Everything},
        {"the largest float", kMax, kMax, 45, false, Shows::Anything},
        {"a hair across the view", 1e30f, 1e-30f, 10, false, Shows::Anything},
        {"shrunk to nothing and turned", 1e-30f, 1e-30f, 45, false, Shows::Nothing},
        {"zero", 0, 0, 0, false, Shows::Nothing},
        {"zero across", 0, 5, 30, false, Shows::Nothing},
        {"not a number", kNaN, 1, 0, false, Shows::Nothing},
        {"turned by not a number", 1, 1, kNaN, false, Shows::Nothing},
        {"infinite", kInf, kInf, 0, false, Shows::Anything},
        {"infinitely thin", 1, -kInf, 17, false, Shows::Anything},
    };
    // Both makers take the surface so that one loop can serve them. The lambdas capture nothing,
    // which lets them convert to a plain function pointer.
    struct Backend {
        const char* what;
        std::unique_ptr<engine::Renderer> (*make)(SDL_Surface*);
    };
    const Backend backends[] = {
        {"our own loops", [](SDL_Surface*) { return engine::makeOffscreenRenderer(kW, kH); }},
        {"SDL's software renderer",
         [](SDL_Surface* s) {
             return engine::backend::makeSdlRenderer(SDL_CreateSoftwareRenderer(s), false);
         }},
    };
    for (const Backend& backend : backends) {
        SCOPED_TRACE(backend.what);
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        director().setRenderer(backend.make(surface));
        ASSERT_NE(director().renderer(), nullptr);
        picture("green.png", 8, 8, kGreen);
        engine::Layer* layer = runLayer();
        Sprite* s = layer->addChild(Sprite::create("green.png"));
        // The middle of the view, so a picture growing about its centre reaches every edge. The 8
        // pixel picture at the smallest filling scale, 100 across, is 800 wide and still covers
        // 768.
        s->setPosition(384, 512);
        director().drawScene();  // the picture decoded and uploaded outside the count

        // A draw may take a frame's worth of memory, but none the size of the blown-up picture.
        const SdlAllocations allocations(16 * kViewBytes);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The sprite is shared by the cases, so each sets scale, turn and flip afresh, or
            // values would carry over from the case before.
            s->setScale(c.sx, c.sy);
            s->setRotation(c.rotation);
            s->setFlippedX(c.flipped);
            SdlAllocations::restart();
            director().drawScene();
            // Two frames are 6,291,456 bytes. This is read before readPixels so that SDL memory
            // used for the copy does not count. Memory taken with new or by a vector does not pass
            // through the hooks and is not seen here.
            EXPECT_LE(SdlAllocations::largest(), 2 * kViewBytes);
            const engine::Image img = director().renderer()->readPixels();
            // Stops the test on a wrong size, because the grid reads pixels without checking
            // bounds.
            ASSERT_EQ(img.width, kW);
            ASSERT_EQ(img.height, kH);
            if (c.shows == Shows::Everything) {
                EXPECT_EQ(gridShowing(img, kGreen), 256);
            } else if (c.shows == Shows::Nothing) {
                EXPECT_EQ(gridShowing(img, kBlack), 256);
            }
        }
        director().reset();
        // The renderer goes before the surface is freed, since SDL's software renderer draws into
        // that surface.
        director().setRenderer(nullptr);
        SDL_FreeSurface(surface);
    }
}

// Writes what reaches it, "PHASE X Y" in design units, one line an event.
class TouchLog : public engine::Layer {
  public:
    TouchLog() { setTouchMode(engine::TouchMode::OneByOne); }
    bool onTouchBegan(const engine::Touch& t) override { return note("began", t); }
    void onTouchMoved(const engine::Touch& t) override { note("moved", t); }
    void onTouchEnded(const engine::Touch& t) override { note("ended", t); }
    void onTouchCancelled(const engine::Touch& t) override { note("cancelled", t); }
    std::vector<std::string> lines;

  private:
    bool note(const char* phase, const engine::Touch& t) {
        char line[96];
        // %g prints whole values without decimals, so 768.0f becomes "768", as the expected lines
        // have it. A negative zero would print as "-0" and fail the comparison.
        std::snprintf(line, sizeof line, "%s %g %g", phase, t.location.x, t.location.y);
        lines.emplace_back(line);
        // Lets onTouchBegan pass the result straight on as its answer; the other handlers drop it.
        return true;
    }
};

class TouchDoor : public EngineTest {};

TEST_F(TouchDoor, LetsInOnlyPointsOfTheViewAndNeverLosesALift) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    using P = engine::TouchPhase;
    struct Event {
        P phase;
        int finger;
        float x, y;  // view pixels, origin top left
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::vector<std::string> seen;
    };
    // Events count y down from the top and the log counts it up from the bottom, so y = 24 is
    // logged as 1024 - 24 = 1000. Huge finite values are pulled to the nearest edge: (-3e9, 2e9)
    // is the lower-left corner, "0 0". Infinity is not pulled in but treated like NaN, so the move
    // to (-kInf, 50) leaves no line, and a lift there reports the last good point.
    const Case cases[] = {
        {"billions of pixels away, on either side",
         {{P::Began, 0, -3e9f, 2e9f}, {P::Moved, 0, 3e9f, -3e9f}, {P::Ended, 0, -3e9f, 10}},
         {"began 0 0", "moved 768 1024", "ended 0 1014"}},
        {"the largest floats",
         {{P::Began, 0, 3.4e38f, -3.4e38f}, {P::Ended, 0, 100, 1e38f}},
         {"began 768 1024", "ended 100 0"}},
        {"not a number: no touch starts, no move moves",
         {{P::Began, 0, kNaN, 10},
          {P::Ended, 0, kNaN, 10},
          {P::Began, 1, 10, kInf},
          {P::Began, 2, 100, 24},
          {P::Moved, 2, kNaN, kNaN},
          {P::Moved, 2, -kInf, 50},
          {P::Ended, 2, 200, 124}},
         {"began 100 1000", "ended 200 900"}},
        {"a lift or cancel at no real place ends where the finger was",
         {{P::Began, 0, 100, 24},
          {P::Moved, 0, 300, 224},
          {P::Ended, 0, kNaN, kInf},
          {P::Began, 1, 400, 524},
          {P::Cancelled, 1, -kInf, kNaN}},
         {"began 100 1000", "moved 300 800", "ended 300 800", "began 400 500",
          "cancelled 400 500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh director and layer for each case, so finger numbers can be used again and the
        // log starts empty.
        director().reset();
        TouchLog* log = runLayer<TouchLog>();
        log->setTouchEnabled(true);
        frames(1);
        for (const Event& e : c.events) {
            director().queueTouch(e.phase, e.finger, {e.x, e.y});
            // Touches are queued, so a frame runs after each one to deliver it before the next
            // joins the queue.
            frames(1);
        }
        // Compares the whole list in order, so an extra line fails as surely as a missing one.
        EXPECT_EQ(log->lines, c.seen);
    }
}

}  // namespace
}  // namespace enginetest
