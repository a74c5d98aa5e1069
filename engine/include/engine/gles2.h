// The OpenGL ES 2 renderer: the one that draws in a browser (WebGL), on an Android GL surface
// and, on the desktop, into Mesa's offscreen EGL. It draws into a framebuffer of the context
// that is current when it is made (0: the window's, the canvas's or the surface's own) and
// needs that context current for every call. Pictures are decoded into memory once and
// uploaded on first use; one draw call per run of quads that share a texture and blend.
#pragma once

#include <memory>

#include "engine/render.h"

namespace engine {

class Gles2Renderer : public Renderer {
  public:
    // Draws into `framebuffer`, whose size is width x height pixels.
    static std::unique_ptr<Gles2Renderer> make(int width, int height, unsigned framebuffer = 0);
    // The target changed size (a canvas resized with its page).
    virtual void setTargetSize(int width, int height) = 0;
};

// A GLES2 renderer in its own offscreen EGL context (Mesa's surfaceless platform, so no
// display is needed), drawing into a width x height framebuffer of its own; null when the
// machine has no EGL. Desktop only: tests and benchmarks.
std::unique_ptr<Renderer> makeEglOffscreenRenderer(int width, int height);

}  // namespace engine
