// The engine's runtime: the director set up from one definition, for as long as the runtime
// lives. Every host starts the game this way (the window, the headless runner, the Android
// library) and so do the tests and benchmarks:
//
//   engine::RuntimeDefinition def;
//   def.writableFolder = data;
//   def.assetFolders = {assets};
//   def.settingsFile = "settings.txt";
//   def.display = engine::Display::offscreen();
//   def.sound = engine::Sound::headless();
//   engine::Runtime runtime(def);   // the director is set up
//   app.didFinishLaunching();       // ...the game runs...
//                                   // the runtime's end: the director is as a fresh process
//                                   // finds it (no scene, no services, no bridge handlers)
//
// Only one runtime lives at a time. Its end stops tracing first, so what the game does while
// it is torn down is never part of a run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/math.h"
#include "engine/render.h"
#include "engine/trace.h"

namespace engine {

class Director;
class Files;
class Scene;

// Where frames are drawn: a renderer made when the runtime starts, for the view's size in
// pixels. A host with a surface of its own (a window, a browser's canvas, a GL surface) passes
// how to make its renderer; a renderer that cannot be made leaves the runtime without one.
class Display {
  public:
    using Make = std::function<std::unique_ptr<Renderer>(Size pixels)>;

    // Nothing is drawn (tests of everything but pictures).
    static Display none();
    // An image in memory the size of the view: headless runs, shots, tests.
    static Display offscreen();
    // SDL's renderer for a window the host made (an SDL_Window*).
    static Display window(void* sdlWindow);
    // A host's own surface.
    static Display custom(std::string name, Make make);

    const std::string& name() const { return name_; }
    std::unique_ptr<Renderer> make(Size pixels) const;

  private:
    Display(std::string name, Make make) : name_(std::move(name)), make_(std::move(make)) {}
    std::string name_;
    Make make_;
};

// What plays the game's sounds: a backend made when the runtime starts.
class Sound {
  public:
    using Make = std::function<std::unique_ptr<Audio>(Files& files, Trace& trace)>;

    // Nothing is heard and nothing is traced (effect ids are still valid).
    static Sound silent();
    // No device: effects "play" for the real length of their files in game time, traced.
    static Sound headless();
    // The machine's sound device (SDL2_mixer), traced too.
    static Sound device();
    // A host's own backend.
    static Sound custom(std::string name, Make make);

    const std::string& name() const { return name_; }
    std::unique_ptr<Audio> make(Files& files, Trace& trace) const;

  private:
    Sound(std::string name, Make make) : name_(std::move(name)), make_(std::move(make)) {}
    std::string name_;
    Make make_;
};

// Everything a runtime sets up, as plain values; what is left out is as a fresh director has
// it.
struct RuntimeDefinition {
    // The folder the game writes (created when missing); empty: none.
    std::filesystem::path writableFolder;
    // Where assets are looked for, in order.
    std::vector<std::filesystem::path> assetFolders;
    // The stored settings' file name in the writable folder; empty: no settings file.
    std::string settingsFile;

    // The view's size in pixels as the host reports it at launch.
    Size view{768, 1024};
    Display display = Display::offscreen();
    Sound sound = Sound::headless();
    // The game's random source starts from this seed, so a run repeats.
    std::uint64_t seed = 1;

    // Where trace lines go; empty: nothing is traced.
    Trace::Sink trace;
    // How a scene that starts running is named in a "scene NAME" line; empty: no such lines.
    std::function<std::string(const Scene& scene)> sceneName;
};

class Runtime {
  public:
    // Sets the director up from `definition`, starting from a fresh director. Throws
    // std::logic_error while another runtime lives.
    explicit Runtime(RuntimeDefinition definition);
    // Ends the play and leaves the director as a fresh process finds it.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Director& director() { return director_; }
    const RuntimeDefinition& definition() const { return definition_; }

  private:
    RuntimeDefinition definition_;
    Director& director_;
};

}  // namespace engine
