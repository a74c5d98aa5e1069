#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "backend/decode.h"
#include "backend/sdl_renderer.h"
#include "backend/sdl_texture.h"
#include "backend/soft_renderer.h"
#include "engine/backend.h"
#include "engine/trace.h"

namespace engine {

namespace {

SDL_BlendMode toSdl(Blend b) {
    return b == Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// A point or a step in target pixels, in doubles: a picture blown up far past the view puts
// its corners where floats have no pixels left between them.
struct Vec2d {
    double x, y;
};

// A point of the target in pixels and two values that follow it linearly: where it lies
// across and down a quad (s, t), or the texel under it (u, v).
struct Place {
    double x, y, a, b;
};

// A quad cut by the target's four edges and a texel's four keeps at most twelve corners.
constexpr int kMostCorners = 12;

// The part of the convex polygon `in` (n corners, in order) where `side` is not negative;
// both the pixels and the place on the quad follow linearly along its edges. Returns the
// corners left (at most n + 1).
template <class Side>
int clipAgainst(const Place* in, int n, Place* out, Side side) {
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const Place& a = in[i];
        const Place& b = in[(i + 1) % n];
        const double sa = side(a), sb = side(b);
        if (sa >= 0) {
            out[kept++] = a;
        }
        if ((sa >= 0) != (sb >= 0)) {
            const double k = sa / (sa - sb);
            out[kept++] = {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.a + (b.a - a.a) * k,
                           a.b + (b.b - a.b) * k};
        }
    }
    return kept;
}

// The part of the target (0, 0, w, h) that a quad covers: the target's rectangle cut by the
// quad's edges, worked out in the quad's own (s, t) space, where the quad is the unit square.
// The corners left are the target's own small numbers, so a picture blown up until its
// corners lie past any precision still lands right on the view. `origin` is the quad's
// top-left corner, `across` and `down` its edges, all in pixels. Returns the corners (at most
// eight); 0 when the quad is flat.
int coveredPart(Vec2d origin, Vec2d across, Vec2d down, double w, double h,
                Place (&out)[kMostCorners]) {
    const double det = across.x * down.y - across.y * down.x;
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) {
        return 0;
    }
    const auto place = [&](double x, double y) {
        const double px = x - origin.x, py = y - origin.y;
        return Place{x, y, (px * down.y - py * down.x) / det,
                     (across.x * py - across.y * px) / det};
    };
    Place other[kMostCorners] = {place(0, 0), place(w, 0), place(w, h), place(0, h)};
    int n = 4;
    n = clipAgainst(other, n, out, [](const Place& p) { return p.a; });
    n = clipAgainst(out, n, other, [](const Place& p) { return 1 - p.a; });
    n = clipAgainst(other, n, out, [](const Place& p) { return p.b; });
    n = clipAgainst(out, n, other, [](const Place& p) { return 1 - p.b; });
    std::copy(other, other + n, out);
    return n;
}

// SDL's GPU renderer for a window (the software path is SoftRenderer).
class SdlRenderer final : public Renderer {
  public:
    explicit SdlRenderer(std::shared_ptr<backend::RendererCore> core) : core_(std::move(core)) {}

    std::shared_ptr<Texture> loadTexture(const std::filesystem::path& file,
                                         std::string_view name) override {
        return backend::decodePicture(file, name);
    }

    void setViewport(int x, int y, int width, int height) override {
        viewport_ = {x, y, width, height};
        viewportSet_ = width > 0 && height > 0;
    }

    void render(const DrawList& list, Color4B clear) override {
        SDL_Renderer* r = core_->renderer;
        SDL_SetRenderTarget(r, nullptr);
        SDL_Rect area = viewport_;
        if (!viewportSet_) {
            area = {0, 0, 0, 0};
            SDL_GetRendererOutputSize(r, &area.w, &area.h);
        }
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderFillRect(r, &area);
        // Exact fit: the design space stretched over the viewport, y turned to point down.
        const float sx = static_cast<float>(area.w) / design_.width;
        const float sy = static_cast<float>(area.h) / design_.height;
        drawBatches(list, static_cast<float>(area.x), static_cast<float>(area.y + area.h), sx, sy);
    }

    void present() override {
        SDL_RenderPresent(core_->renderer);
        backend::notePresent();
    }

    Image readPixels() override {
        SDL_Renderer* r = core_->renderer;
        SDL_SetRenderTarget(r, nullptr);
        // The view: the viewport when one is set (a letterboxed window), else the whole target.
        SDL_Rect area = viewport_;
        if (!viewportSet_) {
            area = {0, 0, 0, 0};
            if (SDL_GetRendererOutputSize(r, &area.w, &area.h) != 0) {
                return {};
            }
        }
        Image img;
        img.width = area.w;
        img.height = area.h;
        img.rgba.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h) * 4);
        if (SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), area.w * 4) !=
            0) {
            return {};
        }
        return img;
    }

    Image renderOffscreen(const DrawList& list, int width, int height) override {
        SDL_Renderer* r = core_->renderer;
        SDL_Texture* target =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!target) {
            log(std::string("cannot make an offscreen target: ") + SDL_GetError());
            return {};
        }
        Image img;
        if (SDL_SetRenderTarget(r, target) == 0) {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            SDL_RenderClear(r);
            // One design unit is one pixel of the target.
            drawBatches(list, 0, static_cast<float>(height), 1, 1);
            img.width = width;
            img.height = height;
            img.rgba.resize(static_cast<std::size_t>(width) * height * 4);
            if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(),
                                     width * 4) != 0) {
                img = {};
            }
        }
        SDL_SetRenderTarget(r, nullptr);
        SDL_DestroyTexture(target);
        return img;
    }

  private:
    // Design (x, y) lands on pixel (left + x * sx, bottom - y * sy).
    void drawBatches(const DrawList& list, float left, float bottom, float sx, float sy) {
        SDL_Renderer* r = core_->renderer;
        int targetW = 0, targetH = 0;
        SDL_GetRendererOutputSize(r, &targetW, &targetH);
        if (SDL_GetRenderTarget(r)) {
            SDL_QueryTexture(SDL_GetRenderTarget(r), nullptr, nullptr, &targetW, &targetH);
        }
        const auto& in = list.vertices();
        drawCalls_ = 0;
        for (const DrawList::Batch& b : list.batches()) {
            SDL_Texture* tex = nullptr;
            if (b.texture) {
                tex = static_cast<const backend::SdlTexture*>(b.texture)->on(core_);
                if (!tex) {
                    continue;
                }
            } else {
                SDL_SetRenderDrawBlendMode(r, toSdl(b.blend));
            }
            scratch_.clear();
            for (std::size_t q = b.firstVertex; q + 6 <= b.firstVertex + b.vertexCount; q += 6) {
                addQuad(&in[q], b.texture, left, bottom, sx, sy, targetW, targetH);
            }
            flushGeometry(r, tex, b.blend);
        }
    }

    void flushGeometry(SDL_Renderer* r, SDL_Texture* tex, Blend blend) {
        if (scratch_.empty()) {
            return;
        }
        // Triangles carry their own colours; the texture's are left plain.
        if (tex) {
            setLook(tex, {255, 255, 255, 255}, toSdl(blend));
        } else {
            SDL_SetRenderDrawBlendMode(r, toSdl(blend));
        }
        SDL_RenderGeometry(r, tex, scratch_.data(), static_cast<int>(scratch_.size()), nullptr, 0);
        scratch_.clear();
        ++drawCalls_;
    }

    // One quad of the draw list (top-left, bottom-left, top-right, top-right, bottom-left,
    // bottom-right) in target pixels. Quads wholly off the target, or whose corners are not
    // numbers, are dropped. Of a quad reaching far past the target only the part on the
    // target goes to SDL: its software renderer scales, mirrors or turns a picture whole, in
    // memory the size of its destination, so a picture blown up past the view would cost
    // gigabytes, and far corners are past the precision of its arithmetic.
    void addQuad(const Vertex* v, const Texture* texture, float left, float bottom, float sx,
                 float sy, int targetW, int targetH) {
        const auto px = [&](Vec2 p) {
            return Vec2d{left + static_cast<double>(p.x) * sx,
                         bottom - static_cast<double>(p.y) * sy};
        };
        const Vec2d tl = px(v[0].pos), bl = px(v[1].pos), tr = px(v[2].pos), br = px(v[5].pos);
        double x0 = tl.x, x1 = tl.x, y0 = tl.y, y1 = tl.y;
        for (const Vec2d& p : {tl, bl, tr, br}) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                return;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        const double w = targetW, h = targetH;
        if (x1 <= 0 || y1 <= 0 || x0 >= w || y0 >= h) {
            return;
        }
        const SDL_Color c{v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a};
        const auto at = [&c](double x, double y, Vec2 uv) {
            return SDL_Vertex{{static_cast<float>(x), static_cast<float>(y)}, c, {uv.x, uv.y}};
        };
        if (x0 >= -kSlack && y0 >= -kSlack && x1 <= w + kSlack && y1 <= h + kSlack) {
            const SDL_Vertex a = at(tl.x, tl.y, v[0].uv), b = at(bl.x, bl.y, v[1].uv),
                             d = at(tr.x, tr.y, v[2].uv), e = at(br.x, br.y, v[5].uv);
            scratch_.insert(scratch_.end(), {a, b, d, d, b, e});
            return;
        }
        Place part[kMostCorners];
        const int n =
            coveredPart(tl, {tr.x - tl.x, tr.y - tl.y}, {bl.x - tl.x, bl.y - tl.y}, w, h, part);
        if (n < 3) {
            return;
        }
        // From here on a place is the texel under the corner (u, v), not (s, t).
        const double tw = texture ? texture->width() : 1, th = texture ? texture->height() : 1;
        const Vec2 uv0 = v[0].uv, uvAcross = v[2].uv - v[0].uv, uvDown = v[1].uv - v[0].uv;
        double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
        for (int i = 0; i < n; ++i) {
            Place& p = part[i];
            const double s = p.a, t = p.b;
            p.a = (uv0.x + uvAcross.x * s + uvDown.x * t) * tw;
            p.b = (uv0.y + uvAcross.y * s + uvDown.y * t) * th;
            u0 = std::min(u0, p.a);
            u1 = std::max(u1, p.a);
            v0 = std::min(v0, p.b);
            v1 = std::max(v1, p.b);
        }
        // When what shows is a few texels blown up, the texture places of the corners differ
        // by less than a float can tell apart and SDL would draw nothing: each texel that shows
        // is drawn instead as its own piece, with the texel's whole width laid across it.
        const bool fewAcross = texture && u1 - u0 < kFewTexels;
        const bool fewDown = texture && v1 - v0 < kFewTexels;
        const auto cells = [](bool few, double lo, double hi, double size) {
            if (!few) {
                return std::pair{0, 0};
            }
            const int last = static_cast<int>(size) - 1;
            return std::pair{std::clamp(static_cast<int>(std::floor(lo)), 0, last),
                             std::clamp(static_cast<int>(std::floor(hi)), 0, last)};
        };
        const auto [i0, i1] = cells(fewAcross, u0, u1, tw);
        const auto [j0, j1] = cells(fewDown, v0, v1, th);
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                Place piece[kMostCorners], other[kMostCorners];
                std::copy(part, part + n, piece);
                int k = n;
                if (fewAcross) {
                    k = clipAgainst(piece, k, other, [i](const Place& p) { return p.a - i; });
                    k = clipAgainst(other, k, piece, [i](const Place& p) { return i + 1 - p.a; });
                }
                if (fewDown) {
                    k = clipAgainst(piece, k, other, [j](const Place& p) { return p.b - j; });
                    k = clipAgainst(other, k, piece, [j](const Place& p) { return j + 1 - p.b; });
                }
                addPiece(piece, k, fewAcross ? i : -1, fewDown ? j : -1, tw, th, c);
            }
        }
    }

    // A convex piece of a quad on the target as a fan of triangles. `cellU` / `cellV`, when
    // not negative, is the one texel column / row the piece shows, laid across its width /
    // height; otherwise the corners keep their own texel places.
    void addPiece(const Place* piece, int n, int cellU, int cellV, double tw, double th,
                  SDL_Color c) {
        if (n < 3) {
            return;
        }
        double x0 = piece[0].x, x1 = piece[0].x, y0 = piece[0].y, y1 = piece[0].y;
        for (int i = 1; i < n; ++i) {
            x0 = std::min(x0, piece[i].x);
            x1 = std::max(x1, piece[i].x);
            y0 = std::min(y0, piece[i].y);
            y1 = std::max(y1, piece[i].y);
        }
        const auto spread = [](double at, double lo, double hi) {
            return hi > lo ? (at - lo) / (hi - lo) : 0.5;
        };
        const auto corner = [&](const Place& p) {
            const double u = cellU >= 0 ? cellU + spread(p.x, x0, x1) : p.a;
            const double v = cellV >= 0 ? cellV + spread(p.y, y0, y1) : p.b;
            return SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)},
                              c,
                              {static_cast<float>(u / tw), static_cast<float>(v / th)}};
        };
        for (int i = 1; i + 1 < n; ++i) {
            scratch_.insert(scratch_.end(),
                            {corner(piece[0]), corner(piece[i]), corner(piece[i + 1])});
        }
    }

    // Below this many texels across (or down) what shows, a quad is drawn texel by texel.
    static constexpr double kFewTexels = 4;

    // How far past the target a quad may reach and still go to SDL whole, in pixels: props
    // half off the screen are common and cheap.
    static constexpr double kSlack = 64;

    // Only what differs is set: some drivers redo work on every change.
    static void setLook(SDL_Texture* tex, SDL_Color c, SDL_BlendMode blend) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_BlendMode now = SDL_BLENDMODE_INVALID;
        SDL_GetTextureColorMod(tex, &r, &g, &b);
        SDL_GetTextureAlphaMod(tex, &a);
        SDL_GetTextureBlendMode(tex, &now);
        if (r != c.r || g != c.g || b != c.b) {
            SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        }
        if (a != c.a) {
            SDL_SetTextureAlphaMod(tex, c.a);
        }
        if (now != blend) {
            SDL_SetTextureBlendMode(tex, blend);
        }
    }

    std::shared_ptr<backend::RendererCore> core_;
    SDL_Rect viewport_{};
    bool viewportSet_ = false;
    std::vector<SDL_Vertex> scratch_;  // reused every frame
};

}  // namespace

namespace backend {

std::unique_ptr<Renderer> makeSdlRenderer(SDL_Renderer* renderer, bool keepsCopies) {
    if (!renderer) {
        return nullptr;
    }
    auto core = std::make_shared<RendererCore>();
    core->renderer = renderer;
    core->keepsCopies = keepsCopies;
    return std::make_unique<SdlRenderer>(std::move(core));
}

}  // namespace backend

std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height) {
    auto renderer = std::make_unique<backend::SoftRenderer>(width, height);
    if (!renderer->usable()) {
        return nullptr;
    }
    return renderer;
}

std::unique_ptr<Renderer> makeWindowRenderer(void* sdlWindow) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) {
        return nullptr;
    }
    // Our own loops draw the window unless SDL is asked for one of its renderers by name
    // (SDL_RENDER_DRIVER=opengl, for a machine with a GPU): making a GPU renderer costs most
    // of a tenth of a second before the first frame, and on a machine without a GPU it is a
    // software rasterizer slower than ours.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!driver || !*driver || std::string_view(driver) == "software") {
        // The window's own framebuffer, not one SDL would make through a GPU renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return std::make_unique<backend::SoftRenderer>(window);
    }
    SDL_Renderer* gpu =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!gpu) {
        log(std::string("no ") + driver + " renderer (" + SDL_GetError() +
            "): drawing with our own loops");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return std::make_unique<backend::SoftRenderer>(window);
    }
    return backend::makeSdlRenderer(gpu, true);
}

}  // namespace engine
