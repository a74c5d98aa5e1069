/*
 * Draws a DrawList with OpenGL ES 2, using one program that multiplies a texture sample by the
 * vertex colour. render and renderOffscreen each prepare a target and viewport, then hand the list
 * to drawBatches, which uploads all the vertices at once and issues a draw call per visible batch.
 * readPixels and renderOffscreen get their pixels through read, which returns rows top first. The
 * GL calls, those of the constructor and destructor included, act on whatever context is current,
 * so the caller must make the right one current first.
 */
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gles2.h"
#include "engine/trace.h"
#include "gles2/picture.h"

namespace engine {
namespace {

// Scale and offset map design units straight to clip space without a matrix. With a design width
// of 800, x = 400 times 2/800 gives 1, and the offset of about -1 brings it to about 0, the
// middle.
constexpr const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
uniform vec2 u_offset;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_pos * u_scale + u_offset, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// A failure is logged, not thrown: the shader is returned anyway, and the link that follows then
// fails and is logged too.
GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log(std::string("GLES2: a shader does not compile: ") + text);
    }
    return shader;
}

// Straight (not premultiplied) alpha, as the pictures are stored; additive keeps the
// target's alpha.
void setBlend(Blend b) {
    if (b == Blend::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        // Alpha takes a source factor of one so that coverage adds up: alpha 0.5 over an empty
        // target leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// Rows come out of GL bottom first; pictures keep theirs top first.
void flipRows(Image& img) {
    const std::size_t row = static_cast<std::size_t>(img.width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Stops at half the height, or the rows would be swapped back. With 5 rows, 0 swaps with 4 and
    // 1 with 3, and row 2 stays.
    for (int y = 0; y < img.height / 2; ++y) {
        std::uint8_t* a = img.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = img.rgba.data() + static_cast<std::size_t>(img.height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

// Owns its program, vertex buffer and white texture. The framebuffer passed in is borrowed: it is
// bound but never deleted here.
class Renderer2 final : public Gles2Renderer {
  public:
    Renderer2(int width, int height, GLuint framebuffer)
        : width_(width), height_(height), framebuffer_(framebuffer) {
        program_ = glCreateProgram();
        const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        // Attribute locations take effect at the next link, so they are bound before
        // glLinkProgram.
        glBindAttribLocation(program_, kPos, "a_pos");
        glBindAttribLocation(program_, kUv, "a_uv");
        glBindAttribLocation(program_, kColor, "a_color");
        glLinkProgram(program_);
        // The shaders are still attached, so GL only marks them now and frees them along with the
        // program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (!linked) {
            log("GLES2: the drawing program does not link");
        }
        scale_ = glGetUniformLocation(program_, "u_scale");
        offset_ = glGetUniformLocation(program_, "u_offset");
        glGenBuffers(1, &buffer_);
        // Plain-colour quads sample one white texel, so one program draws everything.
        const std::uint8_t white[4] = {255, 255, 255, 255};
        white_ = gles2::upload(1, 1, white);
    }

    ~Renderer2() override {
        glDeleteBuffers(1, &buffer_);
        glDeleteTextures(1, &white_);
        glDeleteProgram(program_);
    }

    std::shared_ptr<Texture> loadTexture(const std::filesystem::path& file,
                                         std::string_view name) override {
        return gles2::decodePicture(file, name);
    }
    std::shared_ptr<Texture> makeTexture(const Image& pixels, std::string_view name) override {
        return gles2::pictureFromPixels(pixels, name);
    }

    void setTargetSize(int width, int height) override {
        width_ = width;
        height_ = height;
    }

    // The rectangle is in target pixels, with y measured down from the top. A width or height of
    // zero or less goes back to using the whole target.
    void setViewport(int x, int y, int width, int height) override {
        viewport_[0] = x;
        viewport_[1] = y;
        viewport_[2] = width;
        viewport_[3] = height;
        viewportSet_ = width > 0 && height > 0;
    }

    void render(const DrawList& list, Color4B clear) override {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glViewport(0, 0, width_, height_);
        glDisable(GL_SCISSOR_TEST);
        // The whole target turns opaque black first, which colours the margins around a smaller
        // viewport. glClear obeys the scissor box but not the viewport, so the second clear needs
        // the scissor to stay inside the area.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        int area[4] = {0, 0, width_, height_};  // GL's origin: bottom left
        if (viewportSet_) {
            area[0] = viewport_[0];
            // Turns the distance from the top into one from the bottom: in a target 600 high, a
            // viewport at y 20 with height 500 starts at 600 - 20 - 500 = 80.
            area[1] = height_ - viewport_[1] - viewport_[3];
            area[2] = viewport_[2];
            area[3] = viewport_[3];
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(area[0], area[1], area[2], area[3]);
        glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(area[0], area[1], area[2], area[3]);
        // The design size stretches over the area on each axis separately, so proportions hold
        // only when both have the same shape.
        drawBatches(list, design_.width, design_.height, area[2], area[3]);
        glDisable(GL_SCISSOR_TEST);
    }

    void present() override {
        // The context's owner swaps (the browser after the frame, EGL or Android's surface).
    }

    Image readPixels() override {
        // The same area that render draws into, so the black margins are left out of the image.
        int area[4] = {0, 0, width_, height_};
        if (viewportSet_) {
            area[0] = viewport_[0];
            area[1] = height_ - viewport_[1] - viewport_[3];
            area[2] = viewport_[2];
            area[3] = viewport_[3];
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return read(area[0], area[1], area[2], area[3]);
    }

    Image renderOffscreen(const DrawList& list, int width, int height) override {
        GLuint tex = gles2::upload(width, height, nullptr);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        Image img;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glViewport(0, 0, width, height);
            glDisable(GL_SCISSOR_TEST);
            // Starts fully transparent, so pixels that no quad covers keep alpha 0 in the image.
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            // One design unit is one pixel of the target.
            drawBatches(list, static_cast<float>(width), static_cast<float>(height), width, height);
            img = read(0, 0, width, height);
        } else {
            log("GLES2: cannot make an offscreen target");
        }
        // Deleting a bound framebuffer makes GL fall back to framebuffer 0, which need not be this
        // renderer's target, so its own is bound again first.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
        return img;
    }

  private:
    // Reads from whichever framebuffer is bound, with x and y counted from the bottom left. An
    // empty area gives an empty image.
    static Image read(int x, int y, int width, int height) {
        Image img;
        if (width <= 0 || height <= 0) {
            return img;
        }
        img.width = width;
        img.height = height;
        img.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        // flipRows steps by exactly width * 4 bytes. An alignment of 8 left set elsewhere would
        // pad rows of odd width.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        flipRows(img);
        return img;
    }

    // The design space (w x h units, y up) fills the current GL viewport of pw x ph pixels.
    void drawBatches(const DrawList& list, float w, float h, int pw, int ph) {
        // Reset before the early return, so an empty list reports zero draw calls.
        drawCalls_ = 0;
        const auto& vertices = list.vertices();
        if (vertices.empty()) {
            return;
        }
        glUseProgram(program_);
        glUniform2f(scale_, 2.0f / w, 2.0f / h);
        // Edges that fall inside a pixel land on the pixel they start in, as SDL's renderer
        // places pictures, so both draw the same pixels: the picture moves not quite half a
        // pixel left and up, which keeps edges on whole pixels where they are.
        constexpr float kNudge = 0.499f;
        // A pixel is 2 / pw wide in clip space, so 2 * 0.499 / pw is 0.499 of a pixel. Clip y
        // points up, hence the plus sign for moving up.
        glUniform2f(offset_, -1.0f - 2.0f * kNudge / static_cast<float>(pw),
                    -1.0f + 2.0f * kNudge / static_cast<float>(ph));
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex));
        // The buffer only grows, so a steady frame reallocates nothing on either side.
        if (bytes > capacity_) {
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
            capacity_ = bytes;
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
        glEnableVertexAttribArray(kPos);
        glEnableVertexAttribArray(kUv);
        glEnableVertexAttribArray(kColor);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        // While a buffer is bound, the pointer argument is a byte offset into it, not an address.
        glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, pos)));
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
        glEnable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        // Neither start value matches a real texture or blend mode, so the first batch drawn sets
        // both, whatever state GL was left in.
        GLuint bound = 0;
        int blend = -1;
        for (const DrawList::Batch& b : list.batches()) {
            if (b.vertexCount == 0) {
                continue;
            }
            // The cast is unchecked: a texture in the list must be a gles2::Picture. One whose id
            // is 0 is skipped, not drawn white.
            const GLuint tex =
                b.texture ? static_cast<const gles2::Picture*>(b.texture)->id() : white_;
            if (tex == 0) {
                continue;
            }
            if (tex != bound) {
                glBindTexture(GL_TEXTURE_2D, tex);
                bound = tex;
            }
            if (static_cast<int>(b.blend) != blend) {
                setBlend(b.blend);
                blend = static_cast<int>(b.blend);
            }
            // Batches keep the order of the list because later quads blend over earlier ones.
            // firstVertex counts vertices, not bytes.
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex),
                         static_cast<GLsizei>(b.vertexCount));
            ++drawCalls_;
        }
        glDisableVertexAttribArray(kPos);
        glDisableVertexAttribArray(kUv);
        glDisableVertexAttribArray(kColor);
    }

    static constexpr GLuint kPos = 0, kUv = 1, kColor = 2;
    int width_, height_;
    GLuint framebuffer_;
    GLuint program_ = 0;
    GLint scale_ = -1, offset_ = -1;
    GLuint buffer_ = 0;
    // Bytes allocated for the vertex buffer so far; zero makes the first list with vertices
    // allocate it.
    GLsizeiptr capacity_ = 0;
    GLuint white_ = 0;
    int viewport_[4] = {};
    bool viewportSet_ = false;
};

}  // namespace

// The constructor compiles shaders and uploads a texture at once, so a GLES2 context must already
// be current.
std::unique_ptr<Gles2Renderer> Gles2Renderer::make(int width, int height, unsigned framebuffer) {
    return std::make_unique<Renderer2>(width, height, framebuffer);
}

}  // namespace engine
