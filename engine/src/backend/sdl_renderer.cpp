#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "backend/decode.h"
#include "backend/sdl_texture.h"
#include "backend/soft_renderer.h"
#include "engine/backend.h"
#include "engine/trace.h"

namespace engine {

namespace {

SDL_BlendMode toSdl(Blend b) {
    return b == Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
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
                addQuad(&in[q], left, bottom, sx, sy, targetW, targetH);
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
    // bottom-right) in target pixels. Quads wholly off the target are dropped.
    void addQuad(const Vertex* v, float left, float bottom, float sx, float sy, int targetW,
                 int targetH) {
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
        const SDL_Color c{v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a};
        const auto at = [&](Vec2 p, Vec2 u) { return SDL_Vertex{{p.x, p.y}, c, {u.x, u.y}}; };
        const SDL_Vertex a = at(tl, v[0].uv), b = at(bl, v[1].uv), d = at(tr, v[2].uv),
                         e = at(br, v[5].uv);
        scratch_.insert(scratch_.end(), {a, b, d, d, b, e});
    }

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
    auto core = std::make_shared<backend::RendererCore>();
    core->renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!core->renderer) {
        log(std::string("no ") + driver + " renderer (" + SDL_GetError() +
            "): drawing with our own loops");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return std::make_unique<backend::SoftRenderer>(window);
    }
    core->keepsCopies = true;
    return std::make_unique<SdlRenderer>(std::move(core));
}

}  // namespace engine
