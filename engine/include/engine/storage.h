// Stored settings, the writable folder, the asset search path and the texture cache.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes a whole file next to its destination and renames it over the old one, so a crash
// never leaves a torn file. The temporary file is always made afresh: never through a link or
// into a file planted at its name. Returns false (and leaves any old file untouched) on
// failure, with the reason in `why` when asked (the system's own words: "No space left on
// device").
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* why = nullptr);

// The most a settings file or a particle description may hold: far above any real one, and
// small enough that reading a stray huge file costs nothing.
inline constexpr std::size_t kSmallFileLimit = 1024 * 1024;

// Reads a whole plain file of at most `limit` bytes, without ever waiting on it: a FIFO, a
// device, a folder or a larger file is refused at once, like one that cannot be opened.
// Nothing, with the reason in `why`, when it cannot.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::size_t limit,
                                         std::string& why);

// Stored key-value settings, one file in the writable folder. Every write is traced as
// "setting KEY VALUE", every flush as "flush". A missing or unreadable file counts as empty
// (and is replaced cleanly by the next flush). A flush that fails tells the player once, with
// the reason; the same failure again is not news until a flush has gone through.
class Settings {
  public:
    void open(std::filesystem::path file);
    void setBool(std::string_view key, bool v);
    void setInt(std::string_view key, int v);
    void setFloat(std::string_view key, float v);
    void setString(std::string_view key, std::string_view v);
    bool getBool(std::string_view key, bool fallback = false) const;
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    bool has(std::string_view key) const;
    // Writes the complete file atomically; returns false when it could not.
    bool flush();
    const std::filesystem::path& file() const { return file_; }

  private:
    void set(std::string_view key, std::string value, std::string traced);
    std::filesystem::path file_;
    std::map<std::string, std::string, std::less<>> values_;
    std::string failing_;  // why the last flush failed; empty after one that went through
};

// Where files are read from and written to.
class Files {
  public:
    // Created when missing. One that cannot be made, or is no folder, is said once, and the
    // game plays without storing anything (the writable folder stays empty).
    void setWritableFolder(std::filesystem::path dir);
    // Empty: nothing can be stored.
    const std::filesystem::path& writableFolder() const { return writable_; }
    void addSearchPath(std::filesystem::path dir);
    const std::vector<std::filesystem::path>& searchPaths() const { return search_; }
    // The first existing file of that name on the search path (absolute names as they are).
    std::optional<std::filesystem::path> find(std::string_view name) const;
    // Logs "missing asset NAME" (or another reason) the first time for each name only.
    void reportOnce(std::string_view name, std::string_view reason);
    // Changes whenever the folders change, so a name resolved before can be trusted while it
    // stays the same (unique for the life of the process; 0 before any folder is set).
    std::uint64_t serial() const { return serial_; }

    // What became of the game's last save of each file of the writable folder in this run, so
    // a host handed the name can tell a fresh file from an old one that a failed save left.
    // `failure` empty: saved.
    void noteSave(std::string_view name, std::string failure);
    // Why the last save of `name` failed; nothing when it went through or was never tried.
    std::optional<std::string> saveFailure(std::string_view name) const;

  private:
    std::uint64_t serial_ = 0;
    std::filesystem::path writable_;
    std::vector<std::filesystem::path> search_;
    std::set<std::string, std::less<>> reported_;
    std::map<std::string, std::string, std::less<>> saves_;
};

class Renderer;

// A decoded picture, owned by the renderer backend.
class Texture {
  public:
    Texture();
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual int width() const = 0;
    virtual int height() const = 0;
    const std::string& name() const { return name_; }
    // Unique for the life of the process: a renderer that remembers what it drew can tell a
    // picture from a later one that happens to sit at the same address.
    std::uint64_t serial() const { return serial_; }

  protected:
    std::string name_;

  private:
    std::uint64_t serial_;
};

// Every picture is decoded once and shared. A missing or broken file is logged once per name;
// it yields a plain placeholder of the size the built asset list ("picture-sizes.txt" on the
// search path) records for it, so what it stood for keeps its place and can be touched, and
// null when the list does not know it.
//
// The pictures of screens that went stay decoded, most recently used first, while everything
// the cache holds fits in its budget of decoded pixels, so that a screen opened again builds
// without decoding. Pictures in use are never let go, whatever the budget.
//
// The next screen can be made ready before it is built: the game names it with prepare() when
// it knows which screen comes (a tap that opens it after a short celebration), the cache
// learns what that screen asks for while it is built, and every later prepare() of that name
// has what it learned, and the cache no longer holds, decoded on worker threads while the
// screen before it still plays; the frame that builds it then takes them without decoding.
// The workers only turn files into pictures: the cache, the scenes and the game stay on the
// main loop. Where no threads can run (a browser without them) nothing is prepared. What each
// screen asked for is kept in the writable folder ("screen-pictures.txt"), so that in a later
// launch a screen is prepared from the first time it opens.
class TextureCache {
  public:
    // The budget: room for the pictures of several screens on a small tablet. The one place
    // it is set.
    static constexpr std::size_t kDecodedBudget = std::size_t{96} << 20;

    explicit TextureCache(Files& files);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // Pictures being prepared with the renderer before are no longer waited for.
    void setRenderer(Renderer* r);
    std::shared_ptr<Texture> get(std::string_view file);
    // Decodes a picture ahead of its first use (while a screen is built), silently: a missing
    // or broken file is reported when something first asks for it with get().
    std::shared_ptr<Texture> preload(std::string_view file);
    // Drops every texture no sprite holds any more.
    void removeUnused();
    // Drops the least recently used textures no sprite holds until what the cache holds fits
    // the budget (a screen went; what it alone used may be asked for again).
    void trimToBudget();
    // The screen `screen` comes next: its pictures, as learned the last time it was built
    // after being named so, are decoded on the workers, and what it asks for this time is
    // learned under that name when the next scene has taken over (sceneBuilt). Takes no
    // memory on the main loop; a name not learned yet only starts the learning.
    void prepare(std::string_view screen);
    // A new scene took over and was entered (the director calls it): the pictures prepared
    // for it are no longer waited for (those it did not ask for go), the screen named by the
    // last prepare() has learned its pictures, and the workers run from now on.
    void sceneBuilt();
    // Pictures the workers decoded that a build then took (decodeCount() counts those decoded
    // on the main loop).
    int preparedCount() const { return prepared_; }
    // For tests: waits until the workers have decoded everything prepare() handed them.
    void waitForPrepared();
    // For tests: a smaller budget (bytes of decoded pixels); clear() restores kDecodedBudget.
    void setBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t budget() const { return budget_; }
    // Drops every texture from the cache; those still in use stay alive with their users.
    void removeAll();
    // Back to the cache of a fresh process: empty, no failures remembered, no decodes
    // counted, no renderer.
    void clear();
    std::size_t size() const { return textures_.size(); }
    int decodeCount() const { return decodes_; }
    // The bytes of decoded pixels the cache holds (4 a pixel), those being prepared for the
    // next screen included, and the most it has held at once since the cache was cleared (a
    // new screen is built while the old one still holds its pictures, so the most is reached
    // inside a frame).
    std::size_t decodedBytes() const { return bytes_ + pendingBytes_; }
    std::size_t peakDecodedBytes() const { return peakBytes_; }

  private:
    std::shared_ptr<Texture> decode(const std::filesystem::path& path, std::string_view file);
    // The picture prepared for `file`, taken into the cache (waiting for it when a worker is
    // still decoding it); null when none is being prepared.
    std::shared_ptr<Texture> takePrepared(std::string_view file);
    // Stops handing prepared pictures out and lets go of those no build took.
    void endPreparing();
    // The pictures each screen asked for, as an earlier launch kept them in the writable
    // folder, and keeping them there.
    void readKept();
    void keep();
    void hold(std::string_view file, const std::shared_ptr<Texture>& tex);
    struct PictureSize {
        int width = 0, height = 0;
    };
    // The stand-in for a picture that cannot be read; null when its size is not known.
    std::shared_ptr<Texture> placeholder(std::string_view file);
    const std::map<std::string, PictureSize, std::less<>>& pictureSizes();

    struct Held {
        std::shared_ptr<Texture> texture;
        std::uint64_t lastUse = 0;  // the cache's clock when it was last asked for
    };
    const std::shared_ptr<Texture>& use(Held& held);

    struct Preparing;  // the workers and what each named screen asked for

    Files& files_;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<Preparing> preparing_;
    int prepared_ = 0;
    std::map<std::string, Held, std::less<>> textures_;
    std::uint64_t clock_ = 0;
    std::size_t budget_ = kDecodedBudget;
    std::set<std::string, std::less<>> failed_;
    std::optional<std::map<std::string, PictureSize, std::less<>>> sizes_;  // read when needed
    int decodes_ = 0;
    std::size_t bytes_ = 0, peakBytes_ = 0;
    std::size_t pendingBytes_ = 0;  // of the pictures being prepared, not yet taken
};

}  // namespace engine
