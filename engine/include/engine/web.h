// The engine in a browser (WebAssembly): the page's canvas drawn through WebGL, sound through
// the page's Web Audio, stored files kept in the browser's IndexedDB.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/gles2.h"

namespace engine::web {

// A WebGL 1 context on the canvas matched by `selector` (its drawing buffer sized width x
// height) with the GLES2 renderer drawing into it; null, logged, when the browser has none.
std::unique_ptr<Gles2Renderer> makeCanvasRenderer(const char* selector, int width, int height);

// Mounts the browser's IndexedDB at `folder` and loads what it holds, then calls `done` with
// whether storage works; a page that cannot store (private windows, storage turned off) says
// so once in the console and keeps its files in memory.
void mountStorage(const std::string& folder, std::function<void(bool stored)> done);
// Writes the stored folder back to IndexedDB (after a settings flush or a saved picture); a
// write that is already under way is followed by one more.
void syncStorage();

}  // namespace engine::web
