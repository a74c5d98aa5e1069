// Drawing: the scene graph becomes a list of textured quads in drawing order, batched into
// one draw call per run of quads that share a texture and blend mode, and handed to the
// renderer backend (SDL2's renderer in a window, or its software renderer headless).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace engine {

class Texture;

enum class Blend { Normal, Additive };

struct Vertex {
    Vec2 pos;  // design coordinates
    Vec2 uv;
    Color4B color;
};

// What one frame draws. Built anew each frame into reused storage (no allocation once warm).
class DrawList {
  public:
    struct Batch {
        const Texture* texture = nullptr;  // null: plain colour
        Blend blend = Blend::Normal;
        std::size_t firstVertex = 0;
        std::size_t vertexCount = 0;  // multiple of 6 (two triangles a quad)
    };
    void clear();
    // Room for n quads, so that a busy frame does not grow the list.
    void reserve(std::size_t quads);
    // A textured rectangle (0, 0, w, h) under `world`, uv from (u0, v0) to (u1, v1).
    void quad(const Texture* texture, const Affine& world, Size size, Color4B color, Blend blend,
              Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }

  private:
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
};

// Collects the visible tree under `root` into `out` (negative z children before the parent's
// own content; children in z order, ties by order of addition).
void collect(const Node& root, const Affine& parentWorld, DrawList& out);

// An RGBA picture in memory, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Writes a PNG with its alpha, atomically (temporary file, then rename); false, with the
    // reason in `why` when asked, when it could not (any earlier file stays as it was).
    bool savePng(const std::filesystem::path& path, std::string* why = nullptr) const;
};

// The backend: one per process (window or offscreen).
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual std::shared_ptr<Texture> loadTexture(const std::filesystem::path& file,
                                                 std::string_view name) = 0;
    // A picture made in memory rather than read from a file, of the kind this renderer draws.
    virtual std::shared_ptr<Texture> makeTexture(const Image& pixels, std::string_view name);
    // Draws a list onto the current target, mapping the design space (768 x 1024) onto it.
    virtual void render(const DrawList& list, Color4B clear) = 0;
    virtual void present() = 0;
    // The current frame of the whole view, as it was last rendered.
    virtual Image readPixels() = 0;
    // Draws a list into an offscreen target of the given size and reads it back.
    virtual Image renderOffscreen(const DrawList& list, int width, int height) = 0;
    // Where the design space lands on the target, in its pixels (origin top left); the whole
    // target until set. A window letterboxes the 3:4 view this way.
    virtual void setViewport(int x, int y, int width, int height) = 0;
    // The design space mapped onto the viewport (768 x 1024 unless the director says other).
    void setDesignSize(Size s) { design_ = s; }
    Size designSize() const { return design_; }
    // Draw calls of the last render.
    int drawCalls() const { return drawCalls_; }

  protected:
    int drawCalls_ = 0;
    Size design_{768, 1024};
};

// An offscreen target of w x h design units placed with its centre at its position:
// begin(), draw(node) any number of times, end(), then image() or saveToFile().
class RenderTexture : public Node {
  public:
    RenderTexture(int width, int height);
    void begin();
    void drawNode(const Node& node);
    void end();
    // The picture, rows in screen order (top first).
    const Image& image() const { return image_; }
    // Saves as PNG with alpha into the writable folder under `name`, atomically. A save that
    // fails is logged once with its reason, leaves any earlier file as it was, and is noted
    // in the folder's record of saves (Files::saveFailure) for a host handed the name.
    bool saveToFile(std::string_view name) const;

  private:
    int width_, height_;
    Affine toTarget_;  // world to the target's own space, fixed by begin()
    DrawList list_;
    Image image_;
};

}  // namespace engine
