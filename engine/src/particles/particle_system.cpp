// Particle systems: emission, simulation (gravity and radius modes) and drawing.
//
// Particles are born at the emitter's place in the scene and then live in scene space, so an
// emitter that moves leaves a trail. A system simulates itself with a per-frame timer while it
// is in the running scene, using the game's seeded random source: the same seed gives the
// same particles.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>

#include "engine/director.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/storage.h"
#include "engine/trace.h"

namespace engine {
namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180;
constexpr std::string_view kTimer = "particle system";

float clamp01(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;  // NaN becomes 0
}

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(clamp01(v) * 255 + 0.5f);
}

}  // namespace

struct ParticleSystem::Description {
    std::string name;  // as the game asked for it
    ParticleConfig config;
    std::string errors;  // one line, empty when the file read clean
};

namespace {

// How many bursts a screen may start from one description without touching the heap, beyond
// those it has already ended: a level bursts at most at each of its steps, and the spare
// blocks stay for the next screen.
constexpr std::size_t kSpareSystems = 24;
// Particle room is given back when a burst ends, so only the bursts alive at once need it.
constexpr std::size_t kSpareParticleRooms = 4;

// A description read and parsed once, by the name the game uses: bursts come all through
// play, and searching the asset path and parsing again each time would cost allocations in
// the frame that bursts. The file is checked for a change (a test writing another of the
// same name) without searching again, and the search is redone when the asset folders
// change.
struct Known {
    std::uint64_t folders = 0;
    std::filesystem::path path;
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
    std::shared_ptr<const ParticleSystem::Description> description;
};

std::map<std::string, Known, std::less<>>& known() {
    static std::map<std::string, Known, std::less<>> byName;
    return byName;
}

bool stat(const std::filesystem::path& path, std::filesystem::file_time_type& written,
          std::uintmax_t& size) {
    std::error_code ec;
    written = std::filesystem::last_write_time(path, ec);
    if (!ec) {
        size = std::filesystem::file_size(path, ec);
    }
    return !ec;
}

// The description called `file`, or null when it cannot be found or read (with the reason in
// `why` when the file is there but cannot be read).
std::shared_ptr<const ParticleSystem::Description> describe(std::string_view file,
                                                            std::string* why = nullptr) {
    const Files& files = Director::instance().files();
    auto& byName = known();
    const auto it = byName.find(file);
    if (it != byName.end() && it->second.folders == files.serial()) {
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
        if (stat(it->second.path, written, size) && written == it->second.written &&
            size == it->second.size) {
            return it->second.description;
        }
    }
    if (it != byName.end()) {
        byName.erase(it);
    }
    const auto path = files.find(file);
    Known k;
    if (!path || !stat(*path, k.written, k.size)) {
        return nullptr;
    }
    std::string unread;
    const auto xml = readWholeFile(*path, kSmallFileLimit, unread);
    if (!xml) {
        if (why) {
            *why = unread;
        }
        return nullptr;
    }
    auto d = std::make_shared<ParticleSystem::Description>();
    d->name = file;
    std::vector<std::string> errors;
    d->config = ParticleConfig::parse(*xml, &errors);
    for (std::size_t n = 0; n < errors.size(); ++n) {
        d->errors += (n ? "; " : "") + errors[n];
    }
    k.folders = files.serial();
    k.path = *path;
    k.description = d;
    byName.emplace(std::string(file), std::move(k));
    return d;
}

}  // namespace

ParticleSystem::ParticleSystem(ParticleConfig config)
    : ParticleSystem(std::make_shared<const Description>(Description{{}, std::move(config), {}})) {}

ParticleSystem::ParticleSystem(std::shared_ptr<const Description> description)
    : description_(std::move(description)) {
    const ParticleConfig& c = config();
    setPosition(c.sourcePosition);
    primeEmission();
    reserveParticles();
    if (!c.textureFileName.empty()) {
        texture_ = Director::instance().textureCache().get(c.textureFileName);
    }
}

ParticleSystem::~ParticleSystem() = default;

const ParticleConfig& ParticleSystem::config() const {
    return description_->config;
}

const std::string& ParticleSystem::fileName() const {
    return description_->name;
}

std::unique_ptr<ParticleSystem> ParticleSystem::create(std::string_view file) {
    Director& director = Director::instance();
    director.trace().write("particle", file);
    Files& files = director.files();
    std::string why;
    auto d = describe(file, &why);
    const bool found = d != nullptr;
    if (found) {
        if (!d->errors.empty()) {
            // One line for the file, the first time it is read: "what in FILE".
            files.reportOnce(file, d->errors + " in");
        }
    } else {
        // Nothing to show: a system that never emits.
        files.reportOnce(file, why.empty() ? "missing particle description"
                                           : "unreadable particle description (" + why + "):");
        auto nothing = std::make_shared<Description>();
        nothing->name = file;
        nothing->config.maxParticles = 0;
        nothing->config.duration = 0;
        d = std::move(nothing);
    }
    std::unique_ptr<ParticleSystem> system(new ParticleSystem(std::move(d)));
    if (!found) {
        system->active_ = false;
    }
    return system;
}

std::shared_ptr<Texture> ParticleSystem::preload(std::string_view file) {
    const auto d = describe(file);
    if (!d) {
        return nullptr;  // reported when a system is made from it
    }
    pool::reserve(sizeof(ParticleSystem), kSpareSystems);
    const auto room = static_cast<std::size_t>(std::max(d->config.maxParticles, 0));
    if (room > 0) {
        pool::reserve(room * sizeof(Particle), kSpareParticleRooms);
    }
    if (!d->config.textureFileName.empty()) {
        return Director::instance().textureCache().preload(d->config.textureFileName);
    }
    return nullptr;
}

void ParticleSystem::reserveParticles() {
    particles_.reserve(static_cast<std::size_t>(std::max(config().maxParticles, 0)));
}

float ParticleSystem::emissionRate() const {
    const ParticleConfig& c = config();
    if (c.emissionRate > 0) {
        return c.emissionRate;
    }
    // As many a second as keeps the system full; a zero lifespan means one frame's worth.
    const float life = c.lifespan > 0 ? c.lifespan : 1.0f / 60;
    return static_cast<float>(c.maxParticles) / life;
}

void ParticleSystem::primeEmission() {
    // A started (or restarted) system shows its first particle in its very first frame.
    const float rate = emissionRate();
    emitCounter_ = rate > 0 ? 1 / rate : 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    primeEmission();
    particles_.clear();
    reserveParticles();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config().duration;
    emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    schedule(kTimer, [this](float dt) { update(dt); });
}

void ParticleSystem::onExit() {
    unschedule(kTimer);
    Node::onExit();
}

void ParticleSystem::emit() {
    Random& rnd = Director::instance().random();
    const ParticleConfig& c = config();
    Particle p{};

    const Vec2 offset{c.sourcePositionVariance.x * rnd.nextSigned(),
                      c.sourcePositionVariance.y * rnd.nextSigned()};
    p.start = convertToWorldSpace({0, 0});
    p.pos = convertToWorldSpace(offset);

    p.life = std::max(0.0f, c.lifespan + c.lifespanVariance * rnd.nextSigned());
    // A particle with no life left still shows for the frame it was born in.
    const float life = std::max(p.life, 1e-4f);

    const Color4F& s = c.startColor;
    const Color4F& sv = c.startColorVariance;
    p.color = {clamp01(s.r + sv.r * rnd.nextSigned()), clamp01(s.g + sv.g * rnd.nextSigned()),
               clamp01(s.b + sv.b * rnd.nextSigned()), clamp01(s.a + sv.a * rnd.nextSigned())};
    const Color4F& e = c.finishColor;
    const Color4F& ev = c.finishColorVariance;
    const Color4F end{
        clamp01(e.r + ev.r * rnd.nextSigned()), clamp01(e.g + ev.g * rnd.nextSigned()),
        clamp01(e.b + ev.b * rnd.nextSigned()), clamp01(e.a + ev.a * rnd.nextSigned())};
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life,
                    (end.b - p.color.b) / life, (end.a - p.color.a) / life};

    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * rnd.nextSigned());
    const float endSize =
        c.finishSize == -1 ? p.size
                           : std::max(0.0f, c.finishSize + c.finishSizeVariance * rnd.nextSigned());
    p.deltaSize = (endSize - p.size) / life;

    p.rotation = c.rotationStart + c.rotationStartVariance * rnd.nextSigned();
    const float endRotation = c.rotationEnd + c.rotationEndVariance * rnd.nextSigned();
    p.deltaRotation = (endRotation - p.rotation) / life;

    const float angle = (c.angle + c.angleVariance * rnd.nextSigned()) * kRadians;
    if (c.emitterType == 0) {
        const float speed = c.speed + c.speedVariance * rnd.nextSigned();
        p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVariance * rnd.nextSigned();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * rnd.nextSigned();
    } else {
        const float startRadius = c.maxRadius + c.maxRadiusVariance * rnd.nextSigned();
        const float endRadius = c.minRadius + c.minRadiusVariance * rnd.nextSigned();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        p.degreesPerSecond =
            (c.rotatePerSecond + c.rotatePerSecondVariance * rnd.nextSigned()) * kRadians;
        // The particle circles the (varied) place it was born around.
        p.start = p.pos;
        p.pos = p.start - Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    const ParticleConfig& c = config();
    const auto capacity = static_cast<std::size_t>(std::max(c.maxParticles, 0));
    if (active_) {
        const float rate = emissionRate();
        if (rate > 0 && particles_.size() < capacity) {
            const float interval = 1 / rate;
            emitCounter_ += dt;
            while (particles_.size() < capacity && emitCounter_ >= interval) {
                emit();
                emitCounter_ -= interval;
            }
        }
        elapsed_ += dt;
        if (c.duration >= 0 && elapsed_ > c.duration) {
            stopSystem();
        }
    }

    for (Particle& p : particles_) {
        p.life -= dt;
        if (p.life <= 0) {
            continue;
        }
        if (c.emitterType == 0) {
            Vec2 radial;
            const Vec2 away = p.pos - p.start;
            const float len = std::hypot(away.x, away.y);
            if (len > 0) {
                radial = away * (1 / len);
            }
            const Vec2 tangential = Vec2{-radial.y, radial.x} * p.tangentialAccel;
            const Vec2 accel = radial * p.radialAccel + tangential + c.gravity;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = p.start - Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.life <= 0; });
    if (!active_ && particles_.empty() && particles_.capacity() > 0) {
        // Finished for good unless reset: the room goes to the next burst.
        decltype(particles_)().swap(particles_);
    }

    if (autoRemove_ && !active_ && particles_.empty() && parent() != nullptr) {
        removeFromParent();
    }
}

void ParticleSystem::draw(DrawList& out, const Affine& world) const {
    if (!texture_ || particles_.empty()) {
        return;
    }
    // Particles are kept in scene space; `world` may place this node elsewhere (drawing into
    // a texture), so map scene space through it.
    const Affine toWorld = nodeToWorld();
    const float det = toWorld.a * toWorld.d - toWorld.b * toWorld.c;
    if (std::fabs(det) < 1e-12f) {
        return;
    }
    const Affine scene = world * toWorld.inverse();
    const Blend blend = config().blendDestination == 1 ? Blend::Additive : Blend::Normal;
    const float aspect =
        texture_->width() > 0 ? static_cast<float>(texture_->height()) / texture_->width() : 1.0f;
    const float fade = static_cast<float>(opacity()) / 255;
    for (const Particle& p : particles_) {
        const std::uint8_t alpha = byte(p.color.a * fade);
        if (alpha == 0 || p.size <= 0) {
            continue;  // nothing to see: no need to fill it
        }
        const Size size{p.size, p.size * aspect};
        const Affine placed = scene * Affine::translation(p.pos) * Affine::rotation(p.rotation) *
                              Affine::translation({-size.width / 2, -size.height / 2});
        const Color4B color{byte(p.color.r), byte(p.color.g), byte(p.color.b), alpha};
        out.quad(texture_.get(), placed, size, color, blend);
    }
}

}  // namespace engine
