// Scene dumps: the running scene graph as JSON, for tests and tools to read.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/node.h"
#include "engine/runner.h"
#include "engine/trace.h"

namespace engine {
namespace {

void quoted(std::string& out, std::string_view s) {
    out += '"';
    for (const char ch : s) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass for
        // control characters below; the unsigned copy prevents that.
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += ch;  // UTF-8 passes through as it is
        }
    }
    out += '"';
}

void num(std::string& out, double v) {
    // JSON has no NaN or infinity; a broken value shows as null rather than a broken file.
    out += std::isfinite(v) ? Trace::number(v) : "null";
}

void pair(std::string& out, float x, float y) {
    out += '[';
    num(out, x);
    out += ", ";
    num(out, y);
    out += ']';
}

void box(std::string& out, const Rect& r) {
    out += '[';
    num(out, r.origin.x);
    out += ", ";
    num(out, r.origin.y);
    out += ", ";
    num(out, r.size.width);
    out += ", ";
    num(out, r.size.height);
    out += ']';
}

// Appends one node and, by recursion, its subtree. The opening brace gets no padding because the
// caller has already written what stands before it on the line; depth only sets the indent of the
// fields and of the closing brace. At depth 1 the fields start after four spaces and the brace
// after two.
void node(std::string& out, const Node& n, int depth) {
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string in = pad + "  ";
    out += "{\n" + in + "\"type\": ";
    quoted(out, n.typeName());
    out += ",\n" + in + "\"image\": ";
    if (const std::string image = n.imageName(); image.empty()) {
        out += "null";
    } else {
        quoted(out, image);
    }
    out += ",\n" + in + "\"tag\": " + std::to_string(n.tag());
    out += ",\n" + in + "\"z\": " + std::to_string(n.zOrder());
    out += ",\n" + in + "\"position\": ";
    pair(out, n.position().x, n.position().y);
    out += ",\n" + in + "\"anchor\": ";
    pair(out, n.anchorPoint().x, n.anchorPoint().y);
    out += ",\n" + in + "\"size\": ";
    pair(out, n.contentSize().width, n.contentSize().height);
    out += ",\n" + in + "\"scale\": ";
    pair(out, n.scaleX(), n.scaleY());
    out += ",\n" + in + "\"rotation\": ";
    num(out, n.rotation());
    out += ",\n" + in + "\"opacity\": " + std::to_string(n.opacity());
    out += ",\n" + in + "\"visible\": " + Trace::boolean(n.isVisible());
    out += ",\n" + in + "\"box\": ";
    box(out, n.boundingBox());
    out += ",\n" + in + "\"world_box\": ";
    box(out, n.worldBoundingBox());
    out += ",\n" + in + "\"running_actions\": " + std::to_string(n.numberOfRunningActions());
    out += ",\n" + in + "\"children\": [";
    const auto& children = n.children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The comma goes before each child but the first, since JSON allows none after the last.
        out += i ? ", " : "";
        node(out, *children[i], depth + 1);
    }
    out += "]\n" + pad + "}";
}

}  // namespace

// A scene with exactly one child goes by that child's type name; an empty scene, or one with
// several children, goes by its own.
std::string runningScreenName(const Scene& scene) {
    const auto& children = scene.children();
    return children.size() == 1 ? children.front()->typeName() : scene.typeName();
}

// The scene's name comes from the caller because a game's hook may name the screen differently
// from runningScreenName.
std::string dumpSceneJson(const Node& root, std::string_view sceneName) {
    std::string out = "{\n  \"scene\": ";
    quoted(out, sceneName);
    out += ",\n  \"root\": ";
    node(out, root, 1);
    out += "\n}\n";
    return out;
}

}  // namespace engine
