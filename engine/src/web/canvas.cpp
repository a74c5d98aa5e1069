#include <emscripten/html5.h>

#include "engine/backend.h"
#include "engine/trace.h"
#include "engine/web.h"

namespace engine {

namespace web {

std::unique_ptr<Gles2Renderer> makeCanvasRenderer(const char* selector, int width, int height) {
    emscripten_set_canvas_element_size(selector, width, height);
    EmscriptenWebGLContextAttributes wanted;
    emscripten_webgl_init_context_attributes(&wanted);
    // The view is opaque; nothing of the page shows through it.
    wanted.alpha = false;
    wanted.depth = false;
    wanted.stencil = false;
    wanted.antialias = false;
    wanted.premultipliedAlpha = false;
    wanted.majorVersion = 1;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(selector, &wanted);
    if (context <= 0 ||
        emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        log("this browser cannot draw the game: no WebGL");
        return nullptr;
    }
    return Gles2Renderer::make(width, height, 0);
}

}  // namespace web

// In the browser, the page's canvas is the only target there is.
std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height) {
    return web::makeCanvasRenderer("#canvas", width, height);
}

std::unique_ptr<Renderer> makeWindowRenderer(void*) {
    return nullptr;
}

}  // namespace engine
