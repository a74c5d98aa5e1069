#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdlib>  // defines __GLIBC__ where it is glibc
#include <fstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "backend/decode.h"
#include "engine/render.h"
#include "engine/storage.h"
#include "engine/trace.h"
#include "storage/picture_workers.h"

namespace engine {
namespace {

// Written by the asset build beside the pictures: one line a picture, its name, width and
// height in pixels, separated by tabs (names may hold spaces).
constexpr std::string_view kPictureSizes = "picture-sizes.txt";
constexpr int kLargestPicture = 8192;

bool readSize(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && out > 0 &&
           out <= kLargestPicture;
}

// A quiet stand-in: light grey with a soft, slightly darker rim, so a child sees a plain
// button-sized shape rather than a hole, and nothing alarming.
Image placeholderPixels(int width, int height) {
    constexpr std::uint8_t kInside = 226;
    constexpr std::array<std::uint8_t, 3> kRim{184, 198, 212};  // outermost first
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t* out = image.rgba.data();
    for (int y = 0; y < height; ++y) {
        const int fromTopOrBottom = std::min(y, height - 1 - y);
        for (int x = 0; x < width; ++x, out += 4) {
            const int edge = std::min(fromTopOrBottom, std::min(x, width - 1 - x));
            const std::uint8_t grey = edge < static_cast<int>(kRim.size())
                                          ? kRim[static_cast<std::size_t>(edge)]
                                          : kInside;
            out[0] = out[1] = out[2] = grey;
            out[3] = 255;
        }
    }
    return image;
}

}  // namespace

std::shared_ptr<Texture> Renderer::makeTexture(const Image& pixels, std::string_view name) {
    return backend::pictureFromPixels(pixels, name);
}

namespace {

// Decoded pictures are this program's big blocks, and a whole screen of them is let go at once
// when a scene goes. After the first such block is freed glibc would raise its threshold for
// giving a block its own mapping past their size and keep later pictures in the heap, where
// the memory of every screen that went stays with the process; with the threshold fixed, each
// picture has a mapping of its own and its memory goes back to the system when it is freed.
//
// The workers that decode the next screen's pictures take their memory from the same heap: with
// an arena of its own each thread would keep what its decoding freed, well over a tenth more
// memory for the whole process.
void givePicturesTheirOwnMappings() {
#if defined(__GLIBC__)
    static const bool fixed =
        mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1 && mallopt(M_ARENA_MAX, 1) == 1;
    static_cast<void>(fixed);
#endif
}

std::size_t bytesOf(const Texture& t) {
    return static_cast<std::size_t>(t.width()) * static_cast<std::size_t>(t.height()) * 4;
}

}  // namespace

namespace {

// What each named screen asked for, kept in the writable folder from one launch to the next so
// that a screen is prepared from the first time it opens in a later launch: a line a picture,
// the screen's name and the picture's with a tab between. It is only a cache: a missing,
// unreadable or odd file (or line) costs a slower first build and nothing else.
constexpr std::string_view kScreenPictures = "screen-pictures.txt";

}  // namespace

struct TextureCache::Preparing {
    PictureWorkers workers;
    // What each screen named by prepare() asked for while it was built, found on the search
    // path then; the jobs of the screen being prepared are the workers' batch.
    std::map<std::string, std::vector<PictureWorkers::Job>, std::less<>> learned;
    std::vector<PictureWorkers::Job>* batch = nullptr;
    std::string learning;           // the screen named last, until a scene takes over
    std::uint64_t learnFrom = 0;    // the cache's clock when it was named
    std::uint64_t readFolders = 0;  // the folders' serial when the kept lists were read
    bool keptFailed = false;        // a failed write is said once
};

TextureCache::TextureCache(Files& files)
    : files_(files), preparing_(std::make_unique<Preparing>()) {
    // Room for any screen's name, so that naming one in a frame of play takes no memory.
    preparing_->learning.reserve(64);
}

// The workers stop (and are waited for) before anything they decode into goes.
TextureCache::~TextureCache() = default;

Texture::Texture() {
    static std::atomic<std::uint64_t> next{1};
    serial_ = next.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<Texture> TextureCache::get(std::string_view file) {
    if (file.empty()) {
        return nullptr;
    }
    if (const auto it = textures_.find(file); it != textures_.end()) {
        return use(it->second);
    }
    if (failed_.contains(file)) {
        return placeholder(file);
    }
    if (std::shared_ptr<Texture> tex = takePrepared(file)) {
        return tex;
    }
    const auto path = files_.find(file);
    if (!path) {
        failed_.emplace(file);
        files_.reportOnce(file, "missing asset");
        return placeholder(file);
    }
    std::shared_ptr<Texture> tex = decode(*path, file);
    if (!tex) {
        failed_.emplace(file);
        files_.reportOnce(file, "unreadable picture");
        return placeholder(file);
    }
    return tex;
}

std::shared_ptr<Texture> TextureCache::preload(std::string_view file) {
    if (file.empty() || failed_.contains(file)) {
        return nullptr;
    }
    if (const auto it = textures_.find(file); it != textures_.end()) {
        return use(it->second);
    }
    if (std::shared_ptr<Texture> tex = takePrepared(file)) {
        return tex;
    }
    const auto path = files_.find(file);
    if (!path) {
        return nullptr;
    }
    return decode(*path, file);
}

// Decoded once into memory, the way the renderer draws it (SDL's or GLES2's), and held; the
// renderer uploads the picture when it first draws it. Null when the file cannot be read.
std::shared_ptr<Texture> TextureCache::decode(const std::filesystem::path& path,
                                              std::string_view file) {
    givePicturesTheirOwnMappings();
    std::shared_ptr<Texture> tex =
        renderer_ ? renderer_->loadTexture(path, file) : backend::decodePicture(path, file);
    if (tex) {
        ++decodes_;
        hold(file, tex);
    }
    return tex;
}

std::shared_ptr<Texture> TextureCache::placeholder(std::string_view file) {
    const auto& sizes = pictureSizes();
    const auto it = sizes.find(file);
    if (it == sizes.end()) {
        return nullptr;
    }
    const Image pixels = placeholderPixels(it->second.width, it->second.height);
    std::shared_ptr<Texture> tex =
        renderer_ ? renderer_->makeTexture(pixels, file) : backend::pictureFromPixels(pixels, file);
    if (tex) {
        // Kept like a decoded picture, so it is made once, not at every sprite that asks.
        hold(file, tex);
    }
    return tex;
}

const std::map<std::string, TextureCache::PictureSize, std::less<>>& TextureCache::pictureSizes() {
    if (sizes_) {
        return *sizes_;
    }
    sizes_.emplace();
    const auto path = files_.find(kPictureSizes);
    if (!path) {
        return *sizes_;  // no list: a picture that cannot be read shows nothing
    }
    std::ifstream in(*path);
    std::string line;
    int number = 0;
    int firstBad = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::string_view text(line);
        const auto tab1 = text.find('\t');
        const auto tab2 = tab1 == std::string_view::npos ? tab1 : text.find('\t', tab1 + 1);
        PictureSize size;
        if (tab2 == std::string_view::npos || tab1 == 0 ||
            !readSize(text.substr(tab1 + 1, tab2 - tab1 - 1), size.width) ||
            !readSize(text.substr(tab2 + 1), size.height)) {
            firstBad = firstBad == 0 ? number : firstBad;
            continue;
        }
        sizes_->insert_or_assign(std::string(text.substr(0, tab1)), size);
    }
    if (firstBad != 0) {
        log(std::string(kPictureSizes) + " line " + std::to_string(firstBad) +
            " is not NAME, WIDTH and HEIGHT between tabs; such lines are left out");
    }
    return *sizes_;
}

const std::shared_ptr<Texture>& TextureCache::use(Held& held) {
    held.lastUse = ++clock_;
    return held.texture;
}

void TextureCache::hold(std::string_view file, const std::shared_ptr<Texture>& tex) {
    if (!textures_.emplace(std::string(file), Held{tex, ++clock_}).second) {
        return;
    }
    bytes_ += bytesOf(*tex);
    peakBytes_ = std::max(peakBytes_, bytes_);
}

void TextureCache::removeUnused() {
    std::erase_if(textures_, [this](const auto& kv) {
        if (kv.second.texture.use_count() != 1) {
            return false;
        }
        bytes_ -= bytesOf(*kv.second.texture);
        return true;
    });
}

void TextureCache::trimToBudget() {
    // One at a time, the least recently used first; a screen lets go of a few dozen at most,
    // and nothing here takes memory.
    while (bytes_ + pendingBytes_ > budget_) {
        auto oldest = textures_.end();
        for (auto it = textures_.begin(); it != textures_.end(); ++it) {
            if (it->second.texture.use_count() == 1 &&
                (oldest == textures_.end() || it->second.lastUse < oldest->second.lastUse)) {
                oldest = it;
            }
        }
        if (oldest == textures_.end()) {
            return;  // everything left is in use
        }
        bytes_ -= bytesOf(*oldest->second.texture);
        textures_.erase(oldest);
    }
}

std::shared_ptr<Texture> TextureCache::takePrepared(std::string_view file) {
    if (!preparing_->batch) {
        return nullptr;
    }
    PictureWorkers::Job* job = preparing_->workers.take(file);
    if (!job || !job->picture) {
        return nullptr;  // a file that would not decode is tried again, and reported, as usual
    }
    std::shared_ptr<Texture> tex = std::move(job->picture);
    job->state = PictureWorkers::Job::State::Skip;
    pendingBytes_ -= std::min(pendingBytes_, job->bytes);
    if (job->byWorker) {
        ++prepared_;
    } else {
        ++decodes_;
    }
    hold(file, tex);
    return tex;
}

void TextureCache::endPreparing() {
    Preparing& p = *preparing_;
    if (!p.batch) {
        return;
    }
    p.workers.finish();
    pendingBytes_ = 0;
    for (PictureWorkers::Job& job : *p.batch) {
        job.picture.reset();
        job.state = PictureWorkers::Job::State::Skip;
    }
    p.batch = nullptr;
}

void TextureCache::setRenderer(Renderer* r) {
    endPreparing();
    renderer_ = r;
}

void TextureCache::prepare(std::string_view screen) {
    Preparing& p = *preparing_;
    endPreparing();
    p.learning.assign(screen);
    p.learnFrom = clock_;
    const auto it = p.learned.find(screen);
    if (it == p.learned.end() || !p.workers.started()) {
        return;
    }
    bool any = false;
    for (PictureWorkers::Job& job : it->second) {
        const bool held = textures_.find(job.file) != textures_.end();
        job.state = held ? PictureWorkers::Job::State::Skip : PictureWorkers::Job::State::Waiting;
        pendingBytes_ += held ? 0 : job.bytes;
        any = any || !held;
    }
    if (any) {
        // What is being prepared counts in the budget from now: pictures of screens that went
        // make room for it first.
        peakBytes_ = std::max(peakBytes_, bytes_ + pendingBytes_);
        trimToBudget();
        p.batch = &it->second;
        p.workers.begin(it->second, renderer_);
    }
}

void TextureCache::waitForPrepared() {
    if (preparing_->batch) {
        preparing_->workers.waitAll();
    }
}

// The lists an earlier launch kept, for the screens this one has not learned yet. Only pictures
// of the game's own are taken: names the built asset list knows (or, with no list, names
// within the asset folders), never a path the file could point anywhere else with.
void TextureCache::readKept() {
    Preparing& p = *preparing_;
    if (p.readFolders == files_.serial() || files_.writableFolder().empty()) {
        return;
    }
    p.readFolders = files_.serial();
    std::string why;
    const auto text =
        readWholeFile(files_.writableFolder() / kScreenPictures, kSmallFileLimit, why);
    if (!text) {
        return;
    }
    const auto& sizes = pictureSizes();
    const auto ours = [&sizes](std::string_view file) {
        if (!sizes.empty()) {
            return sizes.contains(file);
        }
        const std::filesystem::path path(file);
        return !file.empty() && path.is_relative() &&
               std::none_of(path.begin(), path.end(),
                            [](const auto& part) { return part == ".."; });
    };
    std::map<std::string, std::vector<PictureWorkers::Job>, std::less<>> kept;
    std::string_view rest(*text);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0) {
            continue;
        }
        const std::string_view file = line.substr(tab + 1);
        if (!ours(file)) {
            continue;
        }
        if (auto path = files_.find(file)) {
            const auto size = sizes.find(file);
            const std::size_t bytes = size == sizes.end()
                                          ? 0
                                          : static_cast<std::size_t>(size->second.width) *
                                                static_cast<std::size_t>(size->second.height) * 4;
            kept[std::string(line.substr(0, tab))].push_back(
                {std::string(file), std::move(*path), nullptr, bytes});
        }
    }
    for (auto& [screen, pictures] : kept) {
        p.learned.try_emplace(screen, std::move(pictures));
    }
}

void TextureCache::keep() {
    Preparing& p = *preparing_;
    if (files_.writableFolder().empty()) {
        return;
    }
    std::string text;
    for (const auto& [screen, pictures] : p.learned) {
        if (screen.find_first_of("\t\n") != std::string::npos) {
            continue;
        }
        for (const PictureWorkers::Job& job : pictures) {
            if (job.file.find('\n') == std::string::npos) {
                text += screen + '\t' + job.file + '\n';
            }
        }
    }
    std::string why;
    if (!writeFileAtomically(files_.writableFolder() / kScreenPictures, text, &why) &&
        !p.keptFailed) {
        p.keptFailed = true;
        log(std::string("could not keep ") + std::string(kScreenPictures) + ": " + why);
    }
}

void TextureCache::sceneBuilt() {
    Preparing& p = *preparing_;
    endPreparing();
    readKept();
    if (!p.learning.empty()) {
        // Everything asked for since the screen was named: what the build took, and what the
        // screen before asked for meanwhile (a few pictures it holds anyway).
        std::vector<PictureWorkers::Job> pictures;
        for (const auto& [file, held] : textures_) {
            if (held.lastUse <= p.learnFrom || failed_.contains(file)) {
                continue;
            }
            if (auto path = files_.find(file)) {
                pictures.push_back({file, std::move(*path), nullptr, bytesOf(*held.texture)});
            }
        }
        const auto before = p.learned.find(p.learning);
        const bool same = before != p.learned.end() &&
                          std::equal(before->second.begin(), before->second.end(), pictures.begin(),
                                     pictures.end(),
                                     [](const auto& a, const auto& b) { return a.file == b.file; });
        p.learned.insert_or_assign(p.learning, std::move(pictures));
        p.learning.clear();
        if (!same) {
            keep();
        }
    }
    givePicturesTheirOwnMappings();
    p.workers.start();
}

void TextureCache::removeAll() {
    endPreparing();
    textures_.clear();
    bytes_ = 0;
    failed_.clear();
}

void TextureCache::clear() {
    removeAll();
    sizes_.reset();
    decodes_ = 0;
    peakBytes_ = 0;
    renderer_ = nullptr;
    budget_ = kDecodedBudget;
    clock_ = 0;
    preparing_->learned.clear();
    preparing_->learning.clear();
    preparing_->readFolders = 0;
    preparing_->keptFailed = false;
    prepared_ = 0;
}

}  // namespace engine
