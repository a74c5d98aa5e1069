#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Mesa keeps some of its driver's state for the life of the process, and adds to it as it
// first draws, reads or compiles: not ours to report. The leak checker looks away while
// the driver works; everything of ours outside these calls it still sees.
struct MesaState {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#endif
};

}  // namespace

#include "engine/gles2.h"
#include "engine/trace.h"

namespace engine {
namespace {

// An EGL context of its own with a colour renderbuffer as the target; the GLES2 renderer
// draws into it. Everything it is asked goes through with its context made current.
class EglOffscreen final : public Renderer {
  public:
    ~EglOffscreen() override {
        if (display_ == EGL_NO_DISPLAY) {
            return;
        }
        if (context_ != EGL_NO_CONTEXT) {
            current();
            inner_.reset();
            glDeleteRenderbuffers(1, &colour_);
            glDeleteFramebuffers(1, &fbo_);
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display_, context_);
        }
        eglTerminate(display_);
    }

    bool open(int width, int height) {
        [[maybe_unused]] const MesaState mesa;
        const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            display_ =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        if (display_ == EGL_NO_DISPLAY) {
            return fail("no surfaceless EGL display");
        }
        if (!eglInitialize(display_, nullptr, nullptr)) {
            return fail("EGL does not start");
        }
        const EGLint configWanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display_, configWanted, &config, 1, &count) || count == 0) {
            // Surfaceless displays may offer configs without any surface type.
            const EGLint anyConfig[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
            if (!eglChooseConfig(display_, anyConfig, &config, 1, &count) || count == 0) {
                return fail("no GLES2 configuration");
            }
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint contextWanted[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextWanted);
        if (context_ == EGL_NO_CONTEXT || !current()) {
            return fail("no GLES2 context");
        }
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        // Eight bits a channel (Mesa has the extension), so shots keep full colour.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            return fail("the offscreen framebuffer is incomplete");
        }
        inner_ = Gles2Renderer::make(width, height, fbo_);
        return true;
    }

    std::shared_ptr<Texture> loadTexture(const std::filesystem::path& file,
                                         std::string_view name) override {
        return inner_->loadTexture(file, name);
    }
    std::shared_ptr<Texture> makeTexture(const Image& pixels, std::string_view name) override {
        return inner_->makeTexture(pixels, name);
    }
    void render(const DrawList& list, Color4B clear) override {
        [[maybe_unused]] const MesaState mesa;
        current();
        inner_->setDesignSize(design_);
        inner_->render(list, clear);
        drawCalls_ = inner_->drawCalls();
    }
    void present() override {
        [[maybe_unused]] const MesaState mesa;
        current();
        glFinish();
    }
    Image readPixels() override {
        [[maybe_unused]] const MesaState mesa;
        current();
        return inner_->readPixels();
    }
    Image renderOffscreen(const DrawList& list, int width, int height) override {
        [[maybe_unused]] const MesaState mesa;
        current();
        Image img = inner_->renderOffscreen(list, width, height);
        drawCalls_ = inner_->drawCalls();
        return img;
    }
    void setViewport(int x, int y, int width, int height) override {
        inner_->setViewport(x, y, width, height);
    }

  private:
    bool current() {
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    static bool fail(const std::string& why) {
        log("offscreen GLES2: " + why);
        return false;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    GLuint fbo_ = 0, colour_ = 0;
    std::unique_ptr<Gles2Renderer> inner_;
};

}  // namespace

std::unique_ptr<Renderer> makeEglOffscreenRenderer(int width, int height) {
    auto r = std::make_unique<EglOffscreen>();
    if (!r->open(width, height)) {
        return nullptr;
    }
    return r;
}

}  // namespace engine
