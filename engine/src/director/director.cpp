#include "engine/director.h"

#include "audio/audio_common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {
// The sound of a director that has no sound backend yet: nothing, with valid ids.
class SilentAudio final : public Audio {
  public:
    void playMusic(std::string_view, bool) override {}
    void setMusicVolume(float v) override { music_ = v; }
    float musicVolume() const override { return music_; }
    std::uint32_t playEffect(std::string_view, bool) override { return ++lastId_; }
    void stopEffect(std::uint32_t) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float v) override { effects_ = v; }
    float effectsVolume() const override { return effects_; }
    bool isPlaying(std::uint32_t) const override { return false; }
    void tick(float) override {}

  private:
    float music_ = 1;
    float effects_ = 1;
    std::uint32_t lastId_ = 0;
};
// The frame-rate display: digits of seven bars each, drawn as plain quads (no font needed).
void drawNumber(DrawList& out, int value, Vec2 at) {
    constexpr float w = 10, h = 18, t = 2, gap = 4;
    // Bars a (top) to g (middle), clockwise from the top, as bits of each digit.
    constexpr unsigned char digits[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                          0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    const Rect bars[7] = {{{0, h - t}, {w, t}},      {{w - t, h / 2}, {t, h / 2}},
                          {{w - t, 0}, {t, h / 2}},  {{0, 0}, {w, t}},
                          {{0, 0}, {t, h / 2}},      {{0, h / 2}, {t, h / 2}},
                          {{0, (h - t) / 2}, {w, t}}};
    char text[12];
    const int n = std::snprintf(text, sizeof text, "%d", std::clamp(value, 0, 9999));
    out.quad(nullptr, Affine::translation(at - Vec2{3, 3}),
             {static_cast<float>(n) * (w + gap) - gap + 6, h + 6}, {0, 0, 0, 160}, Blend::Normal);
    for (int i = 0; i < n; ++i) {
        const unsigned mask = digits[text[i] - '0'];
        const Vec2 origin = at + Vec2{static_cast<float>(i) * (w + gap), 0};
        for (int b = 0; b < 7; ++b) {
            if (mask & (1u << b)) {
                out.quad(nullptr, Affine::translation(origin + bars[b].origin), bars[b].size,
                         {255, 255, 255, 255}, Blend::Normal);
            }
        }
    }
}
}  // namespace

Director& Director::instance() {
    static Director director;
    return director;
}

namespace {
// Room taken up front for what frames of play pass along, so that none of them grows a list:
// the quads of a busy screen with a level's burst of confetti, every finger of a hand, and
// the input and back-key handlers of a frame.
constexpr std::size_t kQuadsAhead = 1024;
constexpr std::size_t kFingers = 10;
constexpr std::size_t kEventsAhead = 64;
}  // namespace

Director::Director() : audio_(std::make_unique<SilentAudio>()) {
    drawList_.reserve(kQuadsAhead);
    fingers_.reserve(kFingers);
    eventTouches_.reserve(kFingers);
    input_.reserve(kEventsAhead);
    inputNow_.reserve(kEventsAhead);
    backKeyLayers_.reserve(kEventsAhead);
}

Director::~Director() {
    reset();
    textures_.setRenderer(nullptr);  // no worker decodes with the renderer as it goes
}

void Director::setAudio(std::unique_ptr<Audio> audio) {
    audio_ = audio ? std::move(audio) : std::make_unique<SilentAudio>();
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = std::move(renderer);
    textures_.setRenderer(renderer_.get());
    if (renderer_) {
        renderer_->setDesignSize(windowSize());
    }
}

// --- the view ------------------------------------------------------------------------------

void Director::setFrameSize(Size pixels) {
    controls_.frame = pixels;
}

void Director::setDesignResolution(Size design, ResolutionPolicy) {
    controls_.design = design;
    controls_.designSet = design.width > 0 && design.height > 0;
    if (renderer_) {
        renderer_->setDesignSize(windowSize());
    }
}

Size Director::windowSize() const {
    return controls_.designSet ? controls_.design : controls_.frame;
}

Vec2 Director::convertToGL(Vec2 viewPoint) const {
    const Size design = windowSize();
    const Size frame = controls_.frame;
    const float fx = frame.width > 0 ? design.width / frame.width : 1;
    const float fy = frame.height > 0 ? design.height / frame.height : 1;
    return {viewPoint.x * fx, design.height - viewPoint.y * fy};
}

// --- scenes --------------------------------------------------------------------------------

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) {
        return;
    }
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    running_->onEnter();
    if (sceneObserver_) {
        sceneObserver_(*running_);
    }
    textures_.sceneBuilt();
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) {
        return;
    }
    if (next_) {
        // A second replacement in the same frame wins; the first never ran.
        graveyard_.push_back(std::move(next_));
    }
    next_ = std::move(scene);
}

void Director::releaseLater(std::unique_ptr<Node> node) {
    if (node) {
        graveyard_.push_back(std::move(node));
    }
}

void Director::leave(std::unique_ptr<Scene> scene) {
    if (!scene) {
        return;
    }
    scene->onExit();
    scene->cleanup();
    graveyard_.push_back(std::move(scene));
}

void Director::changeScene() {
    if (!next_) {
        return;
    }
    leave(std::move(running_));
    running_ = std::move(next_);
    running_->onEnter();
    if (sceneObserver_) {
        sceneObserver_(*running_);
    }
    textures_.sceneBuilt();
}

void Director::emptyGraveyard() {
    // Destroying a node can release others (a destructor removing children): go round again.
    const bool any = !graveyard_.empty();
    while (!graveyard_.empty()) {
        dying_.swap(graveyard_);
        dying_.clear();
    }
    if (any) {
        // The pictures only the scene that went had used stay while they fit the budget.
        textures_.trimToBudget();
    }
}

// --- the loop ------------------------------------------------------------------------------

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::mainLoop(float dt, bool draw) {
    if (paused_) {
        // Host callbacks still arrive while the game sleeps; nothing moves or draws.
        dispatchInput();
        emptyGraveyard();
        return;
    }
    time_ += dt;
    trace_.setTime(time_);
    controls_.smoothedDt += (dt - controls_.smoothedDt) * 0.05;

    dispatchInput();

    scheduler_.tick(dt);
    actions_.tick(dt);
    audio_->tick(dt);

    changeScene();

    if (draw) {
        drawScene();
    }
    emptyGraveyard();
}

void Director::drawScene() {
    drawList_.clear();
    if (running_) {
        collect(*running_, Affine::identity(), drawList_);
    }
    if (controls_.stats && controls_.smoothedDt > 0) {
        drawNumber(drawList_, static_cast<int>(std::lround(1.0 / controls_.smoothedDt)), {8, 8});
    }
    if (renderer_) {
        renderer_->render(drawList_, controls_.clear);
        renderer_->present();
    }
}

// --- input ---------------------------------------------------------------------------------

void Director::queueTouch(TouchPhase phase, int finger, Vec2 viewPoint) {
    std::lock_guard lock(inputMutex_);
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.phase = phase;
    e.finger = finger;
    e.view = viewPoint;
    input_.push_back(std::move(e));
}

void Director::queueBackKey() {
    std::lock_guard lock(inputMutex_);
    InputEvent e;
    e.kind = InputEvent::Kind::Back;
    input_.push_back(std::move(e));
}

void Director::post(std::function<void()> fn) {
    if (!fn) {
        return;
    }
    std::lock_guard lock(inputMutex_);
    InputEvent e;
    e.kind = InputEvent::Kind::Posted;
    e.fn = std::move(fn);
    input_.push_back(std::move(e));
}

void Director::dispatchInput() {
    {
        std::lock_guard lock(inputMutex_);
        if (input_.empty()) {
            return;
        }
        inputNow_.swap(input_);
    }
    for (InputEvent& e : inputNow_) {
        switch (e.kind) {
            case InputEvent::Kind::Touch:
                dispatchTouch(e.phase, e.finger, e.view);
                break;
            case InputEvent::Kind::Back:
                dispatchBackKey();
                break;
            case InputEvent::Kind::Posted:
                e.fn();
                break;
        }
    }
    inputNow_.clear();
}

void Director::dispatchTouch(TouchPhase phase, int finger, Vec2 view) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [finger](const Touch& t) { return t.id == finger; });
    // Whatever a host reports, a touch is a point of the view. One that is not a point at all
    // (NaN, infinite) starts and moves nothing, but a finger that lifts there still lifts,
    // where it last was, so nothing stays held; one off the view (a finger slid past the
    // edge, or a host's garbage billions of pixels away) is at the nearest edge.
    if (!std::isfinite(view.x) || !std::isfinite(view.y)) {
        if (phase == TouchPhase::Began || phase == TouchPhase::Moved || it == fingers_.end()) {
            return;
        }
        view = it->viewLocation;
    }
    const Size frame = controls_.frame;
    view = {std::clamp(view.x, 0.0f, std::max(frame.width, 0.0f)),
            std::clamp(view.y, 0.0f, std::max(frame.height, 0.0f))};
    const Vec2 at = convertToGL(view);
    Touch touch;
    if (phase == TouchPhase::Began) {
        touch = {finger, at, at, at, view};
        if (it != fingers_.end()) {
            *it = touch;  // it came down again without lifting: start afresh
        } else {
            fingers_.push_back(touch);
        }
    } else {
        if (it == fingers_.end()) {
            return;  // a finger we never saw come down
        }
        it->previous = it->location;
        it->location = at;
        it->viewLocation = view;
        touch = *it;
        if (phase != TouchPhase::Moved) {
            fingers_.erase(it);
        }
    }
    eventTouches_.clear();
    eventTouches_.push_back(touch);
    touches_.dispatch(phase, eventTouches_);
}

namespace {
void gatherBackKeyLayers(Node& node, std::vector<Layer*>& out) {
    if (auto* layer = dynamic_cast<Layer*>(&node); layer && layer->isKeypadEnabled()) {
        out.push_back(layer);
    }
    for (const auto& c : node.children()) {
        gatherBackKeyLayers(*c, out);
    }
}
}  // namespace

void Director::dispatchBackKey() {
    if (!running_) {
        return;
    }
    backKeyLayers_.clear();
    gatherBackKeyLayers(*running_, backKeyLayers_);
    for (Layer* layer : backKeyLayers_) {
        // An earlier handler may have taken it out (it lives on until the frame ends).
        if (layer->isRunning() && layer->isKeypadEnabled()) {
            layer->onBackKey();
        }
    }
}

// --- notifications -------------------------------------------------------------------------

void Director::addObserver(std::string name, std::function<void()> fn) {
    observers_.emplace_back(std::move(name), std::move(fn));
}

void Director::postNotification(std::string_view name) {
    // A copy: an observer may add observers.
    const auto observers = observers_;
    for (const auto& [n, fn] : observers) {
        if (n == name && fn) {
            fn();
        }
    }
}

// --- reset ---------------------------------------------------------------------------------

void Director::reset() {
    if (next_) {
        graveyard_.push_back(std::move(next_));
    }
    leave(std::move(running_));
    emptyGraveyard();
    scheduler_.clear();
    actions_.clear();
    touches_.clear();
    {
        std::lock_guard lock(inputMutex_);
        input_.clear();
    }
    inputNow_.clear();
    fingers_.clear();
    eventTouches_.clear();
    observers_.clear();
    paused_ = false;
    time_ = 0;
    trace_.setTime(0);
}

void Director::restoreFresh() {
    // What the game does while it is torn down is not part of any run.
    trace_.setSink({});
    sceneObserver_ = {};
    // The scene leaves while its sound and drawing are still there (stop hooks cut sounds).
    reset();
    audio_ = std::make_unique<SilentAudio>();
    audio::restartEffectIds();
    // Pictures go before the renderer that made them.
    textures_.clear();
    renderer_.reset();
    files_ = Files{};
    settings_ = Settings{};
    bridge_.clear();
    random_ = Random{};
    trace_ = Trace{};
    controls_ = Controls{};
    drawList_.clear();
}

}  // namespace engine
