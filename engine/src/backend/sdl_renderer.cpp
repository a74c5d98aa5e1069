#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "backend/decode.h"
#include "backend/sdl_texture.h"
#include "engine/backend.h"
#include "engine/trace.h"

namespace engine {

namespace {

SDL_BlendMode toSdl(Blend b) {
    return b == Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// One SDL renderer, drawing onto a window or onto an offscreen surface.
class SdlRenderer final : public Renderer {
  public:
    explicit SdlRenderer(std::shared_ptr<backend::RendererCore> core) : core_(std::move(core)) {
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(core_->renderer, &info) == 0 &&
                    (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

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

    void present() override { SDL_RenderPresent(core_->renderer); }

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
                addQuad(r, tex, b, &in[q], left, bottom, sx, sy, targetW, targetH);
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

    // The software renderer draws triangles pixel by pixel, many times slower than its blits:
    // there, a quad that is a plain rectangle of a whole picture (turned and mirrored as may
    // be) is blitted instead, keeping the drawing order.
    bool blitQuad(SDL_Renderer* r, SDL_Texture* tex, const DrawList::Batch& batch, const Vertex* v,
                  Vec2 tl, Vec2 across, Vec2 down) {
        constexpr float eps = 1e-3f;
        const float lenA = std::hypot(across.x, across.y);
        const float lenD = std::hypot(down.x, down.y);
        if (lenA < eps || lenD < eps ||
            std::fabs(across.x * down.x + across.y * down.y) > eps * lenA * lenD) {
            return false;  // collapsed or skewed
        }
        const SDL_Color c{v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a};
        // Nothing shows through an opaque rectangle: copying beats blending by far.
        const bool cover =
            batch.blend == Blend::Normal && c.a == 255 &&
            (!tex || static_cast<const backend::SdlTexture*>(batch.texture)->opaque());
        if (!tex) {
            const bool upright = (std::fabs(across.y) < eps && std::fabs(down.x) < eps) ||
                                 (std::fabs(across.x) < eps && std::fabs(down.y) < eps);
            if (!upright) {
                return false;
            }
            flushGeometry(r, tex, batch.blend);
            const Vec2 far = tl + across + down;
            const SDL_FRect rect{std::min(tl.x, far.x), std::min(tl.y, far.y),
                                 std::fabs(far.x - tl.x), std::fabs(far.y - tl.y)};
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
            SDL_SetRenderDrawBlendMode(r, cover ? SDL_BLENDMODE_NONE : toSdl(batch.blend));
            SDL_RenderFillRectF(r, &rect);
            ++drawCalls_;
            return true;
        }
        const Vec2 uvAcross = v[2].uv - v[0].uv, uvDown = v[1].uv - v[0].uv;
        if (uvAcross.y != 0 || uvDown.x != 0 || std::fabs(uvAcross.x) != 1 ||
            std::fabs(uvDown.y) != 1) {
            return false;  // not the whole picture
        }
        bool flipH = uvAcross.x < 0;
        const bool flipV = uvDown.y < 0;
        Vec2 origin = tl;
        if (across.x * down.y - across.y * down.x < 0) {
            // Mirrored on screen: the same as a flipped picture seen from the other corner.
            origin = tl + across;
            across = across * -1;
            flipH = !flipH;
        }
        const Vec2 centre = origin + across * 0.5f + down * 0.5f;
        const SDL_FRect rect{centre.x - lenA / 2, centre.y - lenD / 2, lenA, lenD};
        double angle = std::atan2(across.y, across.x) * 180.0 / 3.14159265358979323846;
        if (std::fabs(angle) < 1e-3) {
            angle = 0;
        }
        // SDL's software blits of turned pictures beat its triangles only without a tint, so a
        // tinted or faded turned picture stays triangles, unless it stands square to the
        // axes: SDL takes such triangles for a plain rectangle and loses the turn.
        const bool square = (std::fabs(across.y) < eps && std::fabs(down.x) < eps) ||
                            (std::fabs(across.x) < eps && std::fabs(down.y) < eps);
        const bool plain = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
        if (angle != 0 && !plain && !square) {
            return false;
        }
        flushGeometry(r, tex, batch.blend);
        // A turned picture leaves transparent corners in its rectangle: only an upright one covers.
        setLook(tex, c, cover && angle == 0 ? SDL_BLENDMODE_NONE : toSdl(batch.blend));
        const int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0 && angle == 0) {
            copyClipped(r, tex, rect);
        } else {
            SDL_RenderCopyExF(r, tex, nullptr, &rect, angle, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        }
        ++drawCalls_;
        return true;
    }

    // Copies only the part of the picture that lands on the target. SDL's software renderer
    // stretches into a scratch surface as large as the whole destination, so a small picture
    // blown up far beyond the screen (a full-screen backdrop) would cost gigabytes.
    void copyClipped(SDL_Renderer* r, SDL_Texture* tex, const SDL_FRect& rect) {
        int tw = 0, th = 0, targetW = 0, targetH = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        if (SDL_Texture* target = SDL_GetRenderTarget(r)) {
            SDL_QueryTexture(target, nullptr, nullptr, &targetW, &targetH);
        } else {
            SDL_GetRendererOutputSize(r, &targetW, &targetH);
        }
        const float kx = rect.w / static_cast<float>(tw), ky = rect.h / static_cast<float>(th);
        // The source pixels under the visible part, widened to whole pixels.
        const float vx0 = std::max(rect.x, 0.0f), vy0 = std::max(rect.y, 0.0f);
        const float vx1 = std::min(rect.x + rect.w, static_cast<float>(targetW));
        const float vy1 = std::min(rect.y + rect.h, static_cast<float>(targetH));
        if (tw <= 0 || th <= 0 || vx1 <= vx0 || vy1 <= vy0) {
            return;
        }
        const int sx0 = std::clamp(static_cast<int>(std::floor((vx0 - rect.x) / kx)), 0, tw);
        const int sy0 = std::clamp(static_cast<int>(std::floor((vy0 - rect.y) / ky)), 0, th);
        const int sx1 = std::clamp(static_cast<int>(std::ceil((vx1 - rect.x) / kx)), 0, tw);
        const int sy1 = std::clamp(static_cast<int>(std::ceil((vy1 - rect.y) / ky)), 0, th);
        if (sx0 == 0 && sy0 == 0 && sx1 == tw && sy1 == th) {
            SDL_RenderCopyF(r, tex, nullptr, &rect);
            return;
        }
        const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
        const SDL_FRect dst{rect.x + static_cast<float>(sx0) * kx,
                            rect.y + static_cast<float>(sy0) * ky, static_cast<float>(src.w) * kx,
                            static_cast<float>(src.h) * ky};
        SDL_RenderCopyF(r, tex, &src, &dst);
    }

    // One quad of the draw list (top-left, bottom-left, top-right, top-right, bottom-left,
    // bottom-right) in target pixels. Quads wholly off the target are dropped. The software
    // renderer crashes on very large textured triangles, so there big quads go in pieces.
    void addQuad(SDL_Renderer* r, SDL_Texture* tex, const DrawList::Batch& batch, const Vertex* v,
                 float left, float bottom, float sx, float sy, int targetW, int targetH) {
        const auto px = [&](Vec2 p) { return Vec2{left + p.x * sx, bottom - p.y * sy}; };
        const Vec2 tl = px(v[0].pos), bl = px(v[1].pos), tr = px(v[2].pos), br = px(v[5].pos);
        const float x0 = std::min({tl.x, bl.x, tr.x, br.x});
        const float x1 = std::max({tl.x, bl.x, tr.x, br.x});
        const float y0 = std::min({tl.y, bl.y, tr.y, br.y});
        const float y1 = std::max({tl.y, bl.y, tr.y, br.y});
        if (x1 <= 0 || y1 <= 0 || x0 >= static_cast<float>(targetW) ||
            y0 >= static_cast<float>(targetH)) {
            return;
        }
        const Vec2 across = tr - tl, down = bl - tl;
        if (software_ && blitQuad(r, tex, batch, v, tl, across, down)) {
            return;
        }
        const SDL_Color c{v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a};
        const Vec2 uv = v[0].uv, uvAcross = v[2].uv - v[0].uv, uvDown = v[1].uv - v[0].uv;
        int ns = 1, nt = 1;
        if (software_) {
            ns = std::max(1, static_cast<int>(std::ceil(std::hypot(across.x, across.y) / kPiece)));
            nt = std::max(1, static_cast<int>(std::ceil(std::hypot(down.x, down.y) / kPiece)));
        }
        const auto at = [&](int i, int j) {
            const float s = static_cast<float>(i) / static_cast<float>(ns);
            const float t = static_cast<float>(j) / static_cast<float>(nt);
            const Vec2 p = tl + across * s + down * t;
            const Vec2 u = uv + uvAcross * s + uvDown * t;
            return SDL_Vertex{{p.x, p.y}, c, {u.x, u.y}};
        };
        for (int j = 0; j < nt; ++j) {
            for (int i = 0; i < ns; ++i) {
                const SDL_Vertex a = at(i, j), b = at(i, j + 1), d = at(i + 1, j),
                                 e = at(i + 1, j + 1);
                scratch_.insert(scratch_.end(), {a, b, d, d, b, e});
            }
        }
    }

    // Changing how SDL blits a texture is costly in software, so only what differs is set.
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

    static constexpr float kPiece = 200;  // pixels along an edge, at most, for software
    std::shared_ptr<backend::RendererCore> core_;
    bool software_ = false;
    SDL_Rect viewport_{};
    bool viewportSet_ = false;
    std::vector<SDL_Vertex> scratch_;  // reused every frame
};

}  // namespace

std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height) {
    auto core = std::make_shared<backend::RendererCore>();
    core->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!core->surface) {
        log(std::string("cannot make the offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    core->renderer = SDL_CreateSoftwareRenderer(core->surface);
    if (!core->renderer) {
        log(std::string("cannot make the software renderer: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(std::move(core));
}

std::unique_ptr<Renderer> makeWindowRenderer(void* sdlWindow) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) {
        return nullptr;
    }
    auto core = std::make_shared<backend::RendererCore>();
    core->renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!core->renderer) {
        // A machine without a GPU still gets a picture.
        core->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!core->renderer) {
        log(std::string("cannot make a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(std::move(core));
}

}  // namespace engine
