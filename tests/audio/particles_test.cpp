// Particle systems: reading descriptions, emission over time, reset and stop, repeatability
// with the seed, world-space trails, drawing in one batch with the description's blend.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "support.h"

namespace {

using avtest::DirectorTest;
using avtest::kFixtures;
using engine::ParticleConfig;
using engine::ParticleSystem;

// Checks particle descriptions as parsed values first, then running systems in a scene. The
// parsing tests pass XML to ParticleConfig::parse and look at the fields and the list of errors.
// The system tests share a fixture that runs a scene with one layer; they add a system to it,
// advance time with frames(), and look at the particle count, the trace or the vertices collected
// for drawing. Most of them start from spark.plist and change only the fields that matter to them.
std::string fixture(const char* name) {
    std::ifstream in(kFixtures / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Wraps the keys in the smallest complete document, so that a test spells out only the entries it
// is about.
std::string plist(std::string_view body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + std::string{body} +
           "</dict></plist>";
}

TEST(ParticleConfig, ReadsAParticleEditorsPlist) {
    std::vector<std::string> errors;
    const ParticleConfig c = ParticleConfig::parse(fixture("spark.plist"), &errors);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(c.maxParticles, 50);
    EXPECT_EQ(c.duration, 0.5f);
    EXPECT_EQ(c.emitterType, 0);
    EXPECT_EQ(c.lifespan, 1);
    EXPECT_EQ(c.angleVariance, 30);
    EXPECT_EQ(c.speed, 200);
    EXPECT_EQ(c.speedVariance, 50);
    EXPECT_EQ(c.gravity, (engine::Vec2{0, -300}));
    EXPECT_EQ(c.radialAccel, -20);
    EXPECT_EQ(c.tangentialAccel, 15);
    EXPECT_EQ(c.startSize, 12);
    EXPECT_EQ(c.finishSize, 4);
    EXPECT_EQ(c.finishSizeVariance, 1);
    // The f matters: 0.8 has no exact binary form, and the float nearest to it differs from the
    // double 0.8.
    EXPECT_EQ(c.startColor.g, 0.8f);
    EXPECT_EQ(c.startColorVariance.b, 0.1f);
    EXPECT_EQ(c.finishColor.g, 0.5f);
    EXPECT_EQ(c.finishColor.a, 0);
    EXPECT_EQ(c.rotationEnd, 180);
    EXPECT_EQ(c.sourcePosition, (engine::Vec2{160, 240}));
    EXPECT_EQ(c.sourcePositionVariance, (engine::Vec2{10, 5}));
    EXPECT_EQ(c.blendSource, 770);
    // This destination factor is what makes the fixture draw additively; the batch test further
    // down relies on it.
    EXPECT_EQ(c.blendDestination, 1);
    EXPECT_EQ(c.textureFileName, "spark.png");
}

TEST(ParticleConfig, ReadsTheRadiusModeAndNumbersGivenAsIntegersOrText) {
    const ParticleConfig c = ParticleConfig::parse(
        plist("<key>emitterType</key><integer>1</integer><key>maxRadius</key><real>120</real>"
              "<key>maxRadiusVariance</key><string> 8 </string><key>minRadius</key><real>0</real>"
              "<key>rotatePerSecond</key><real>-90.5</real><key>rotatePerSecondVariance</key>"
              "<real>+10</real><key>somethingNew</key><array><real>1</real></array>"));
    // parse() is called without an error list here, so that argument is optional. The unknown key
    // with an array as its value must be skipped whole, without disturbing the entries read before
    // it.
    EXPECT_EQ(c.emitterType, 1);
    EXPECT_EQ(c.maxRadius, 120);
    // Given as text with a space on either side; the number has to be trimmed before it is read.
    EXPECT_EQ(c.maxRadiusVariance, 8);
    EXPECT_EQ(c.rotatePerSecond, -90.5f);
    // Written as +10 in the document. std::from_chars refuses a leading plus, so the sign needs
    // handling of its own.
    EXPECT_EQ(c.rotatePerSecondVariance, 10);
}

TEST(ParticleConfig, ABadValueIsNamedOnceAndReplacedByItsDefault) {
    struct Case {
        const char* body;
        const char* error;
        bool (*kept)(const ParticleConfig&);
    };
    // Each body holds exactly one mistake. Where speed appears twice, the bad second value leaves
    // the default 100, not the 30 read first. A value that is a container is named by its tag, and
    // a line break inside a key turns into a space in the message.
    const Case cases[] = {
        {"<key>speed</key><real>fast</real>", "bad value 'fast' for speed (using 100)",
         [](const ParticleConfig& c) { return c.speed == 100; }},
        {"<key>maxParticles</key><real>1e9</real>", "bad value '1e9' for maxParticles (using 100)",
         [](const ParticleConfig& c) { return c.maxParticles == 100; }},
        {"<key>particleLifespan</key><real>-2</real>",
         "bad value '-2' for particleLifespan (using 1)",
         [](const ParticleConfig& c) { return c.lifespan == 1; }},
        {"<key>emitterType</key><integer>2</integer>", "bad value '2' for emitterType (using 0)",
         [](const ParticleConfig& c) { return c.emitterType == 0; }},
        {"<key>blendFuncDestination</key><integer>5</integer>",
         "bad value '5' for blendFuncDestination (using 771)",
         [](const ParticleConfig& c) { return c.blendDestination == 771; }},
        {"<key>duration</key><real>-3</real>", "bad value '-3' for duration (using -1)",
         [](const ParticleConfig& c) { return c.duration == -1; }},
        {"<key>angle</key><real>nan</real>", "bad value 'nan' for angle (using 90)",
         [](const ParticleConfig& c) { return c.angle == 90; }},
        {"<key>gravityy</key><dict/>", "bad value <dict> for gravityy (using 0)",
         [](const ParticleConfig& c) { return c.gravity.y == 0; }},
        {"<key>startColorRed</key><true/>", "bad value 'true' for startColorRed (using 1)",
         [](const ParticleConfig& c) { return c.startColor.r == 1; }},
        {"<key>speed</key><real>30</real><key>speed</key><real>x</real>",
         "bad value 'x' for speed (using 100)",
         [](const ParticleConfig& c) { return c.speed == 100; }},
        {"<key>textureFileName</key><real>3</real>",
         "bad value for textureFileName (not a string; using none)",
         [](const ParticleConfig& c) { return c.textureFileName.empty(); }},
        {"<key>speed</key>", "no value for speed",
         [](const ParticleConfig& c) { return c.speed == 100; }},
        // A log line stays one line, whatever the file holds.
        {"<key>sp\need</key>", "no value for sp eed",
         [](const ParticleConfig& c) { return c.speed == 100; }},
    };
    for (const Case& k : cases) {
        std::vector<std::string> errors;
        // The extra entry shows that reading goes on after the mistake. It also sets up the cases
        // without a value: the key is followed directly by another key, and that is how the gap is
        // noticed.
        const std::string doc =
            plist(std::string{k.body} + "<key>angleVariance</key><real>7</real>");
        const ParticleConfig c = ParticleConfig::parse(doc, &errors);
        ASSERT_EQ(errors.size(), 1u) << k.body;
        EXPECT_EQ(errors[0], k.error);
        EXPECT_TRUE(k.kept(c)) << k.body;
        EXPECT_EQ(c.angleVariance, 7) << "the rest is still read after " << k.body;
    }
}

TEST(ParticleConfig, ReadsEveryDescriptionTheGameShips) {
    const std::filesystem::path dir = PLUMWICK_GAME_PARTICLES;
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".plist") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::string> errors;
        const ParticleConfig c = ParticleConfig::parse(xml, &errors);
        EXPECT_TRUE(errors.empty()) << entry.path() << ": " << errors.front();
        EXPECT_FALSE(c.textureFileName.empty()) << entry.path();
        // Pictures are drawn as SVG sources somewhere under assets/ and rendered to PNG.
        const std::string source =
            c.textureFileName.substr(0, c.textureFileName.rfind('.')) + ".svg";
        bool found = false;
        for (const auto& a : std::filesystem::recursive_directory_iterator(dir.parent_path())) {
            // Compares file names only, so the source may lie in any folder below the parent of
            // the particle folder. A picture called spark.png is looked for as spark.svg.
            found = found || a.path().filename() == source;
        }
        EXPECT_TRUE(found) << entry.path() << " draws with " << c.textureFileName
                           << ", which has no source";
        ++read;
    }
    // Guards against an empty or wrong folder, where the loop would check nothing and the test
    // would still pass.
    EXPECT_GE(read, 5);
}

TEST(ParticleConfig, AMalformedDocumentGivesTheDefaults) {
    for (const char* doc :
         {"", "<plist><dict><key>speed</key><real>5</real>", "<html/>", "\x89PNG\r\n\x1a\n"}) {
        std::vector<std::string> errors;
        const ParticleConfig c = ParticleConfig::parse(doc, &errors);
        ASSERT_EQ(errors.size(), 1u) << doc;
        EXPECT_TRUE(errors[0].starts_with("not a property list")) << errors[0];
        // The second document does contain a speed of 5 before it breaks off. Getting 100 shows
        // that nothing is kept from a document that fails to parse.
        EXPECT_EQ(c.speed, 100);
        EXPECT_EQ(c.maxParticles, 100);
    }
}

class Particles : public DirectorTest {
  protected:
    void SetUp() override {
        DirectorTest::SetUp();
        director().setRenderer(engine::makeOffscreenRenderer(768, 1024));
        // spark.plist names this picture as its texture, so it has to exist before a system is
        // drawn.
        avtest::writePicture(dir_.path() / "spark.png", 8, 8);
        auto scene = std::make_unique<engine::Scene>();
        // layer_ does not own the layer. The scene does, and it passes to the director on the next
        // line, so the pointer holds as long as that scene lives.
        layer_ = scene->addChild(std::make_unique<engine::Layer>());
        director().runWithScene(std::move(scene));
    }

    // A system of the fixture description, changed by `edit`, in the running layer.
    template <class F>
    ParticleSystem* add(F edit) {
        // The edit is made before the system is built, so the system starts out with the changed
        // values.
        ParticleConfig c = ParticleConfig::parse(fixture("spark.plist"));
        edit(c);
        return layer_->addChild(std::make_unique<ParticleSystem>(c));
    }

    // The centres of the particles as drawn, in scene space.
    static std::vector<engine::Vec2> drawn() {
        // Collects the running scene just as it would be drawn, and takes every vertex in the list
        // for a particle's. It gives wrong centres if a test adds other visible nodes to the
        // scene.
        engine::DrawList list;
        engine::collect(*director().runningScene(), engine::Affine::identity(), list);
        std::vector<engine::Vec2> centres;
        const auto& v = list.vertices();
        // Six vertices make one particle. Writing i + 5 < size() keeps the unsigned arithmetic
        // from wrapping when the list is empty, as size() - 5 would.
        for (std::size_t i = 0; i + 5 < v.size(); i += 6) {
            // tl, bl, tr, tr, bl, br: the middle of a diagonal is the centre
            centres.push_back(
                {(v[i + 2].pos.x + v[i + 1].pos.x) / 2, (v[i + 2].pos.y + v[i + 1].pos.y) / 2});
        }
        return centres;
    }

    engine::Layer* layer_ = nullptr;
};

TEST_F(Particles, AFiniteSystemEmitsForItsDurationAndEmpties) {
    // 50 particles living 1 s: 50 a second, for 0.5 s.
    ParticleSystem* p = add([](ParticleConfig&) {});
    frames(1);  // the frame it entered in
    frames(30);
    // 50 a second for half a second is 25; the margin of one covers a birth that falls just on
    // either side of the last frame.
    EXPECT_NEAR(p->particleCount(), 25, 1);
    frames(2);
    EXPECT_FALSE(p->isActive());
    const int most = p->particleCount();
    // The system is now 63 frames old, or 1.05 s, so the first particles have passed their
    // lifespan of 1 s while the later ones still live.
    frames(30);
    EXPECT_LT(p->particleCount(), most);
    // 103 frames in all, or 1.72 s: beyond the 1.5 s at which a particle born at the very end of
    // the emission would die.
    frames(40);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(Particles, AnEndlessSystemFillsUpAndStaysFull) {
    ParticleSystem* p = add([](ParticleConfig& c) { c.duration = -1; });
    // Particles die and are replaced at the same pace, so the count hovers just under the
    // most the description allows.
    frames(120);
    // Starts after 2 s, twice the lifespan, so the filling phase is over. The next 5 s check the
    // limits in each frame, not just at the end.
    for (int f = 0; f < 300; ++f) {
        frames(1);
        ASSERT_LE(p->particleCount(), 50);
        ASSERT_GE(p->particleCount(), 47);
    }
    EXPECT_TRUE(p->isActive());
}

TEST_F(Particles, StopLetsTheLiveOnesFinishAndResetStartsAfresh) {
    ParticleSystem* p = add([](ParticleConfig& c) { c.duration = -1; });
    frames(30);
    p->stopSystem();
    const int live = p->particleCount();
    ASSERT_GT(live, 0);
    // One frame on, the count may fall but not rise: stopping ends the births and leaves the
    // living particles alone.
    frames(1);
    EXPECT_LE(p->particleCount(), live);
    EXPECT_GT(p->particleCount(), 0);
    // Together with the frame before, this makes 62 frames, just over the 1 s that the youngest
    // particle had left at most.
    frames(61);
    EXPECT_EQ(p->particleCount(), 0);

    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->particleCount(), 0);
    // 50 a second is only 0.83 particles a frame, so a count built up from zero would give none in
    // this frame. The first particle has to be due as soon as the system is reset.
    frames(1);
    EXPECT_GT(p->particleCount(), 0);  // at once, not after a pause
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
    auto run = [this](std::uint64_t seed) {
        // The seed is set before the system exists, so every random number the system draws comes
        // after it.
        director().random().seed(seed);
        ParticleSystem* p = add([](ParticleConfig& c) { c.duration = -1; });
        frames(20);
        auto out = drawn();
        // The system must be gone before the next run, because drawn() collects the whole scene
        // and would mix the two.
        p->removeFromParent();
        frames(1);
        return out;
    };
    const auto first = run(7);
    ASSERT_FALSE(first.empty());
    const auto again = run(7);
    const auto other = run(8);
    // The sizes are asserted first because the loop indexes both lists by the length of the first.
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], again[i]);
    }
    // With both ends given, std::equal also copes with lists of different length and calls them
    // unequal.
    EXPECT_FALSE(std::equal(first.begin(), first.end(), other.begin(), other.end()));
}

TEST_F(Particles, AMovingEmitterLeavesATrail) {
    // With everything that moves a particle set to zero, each one stays where it was born, so its
    // drawn centre tells where the emitter stood at that moment.
    ParticleSystem* p = add([](ParticleConfig& c) {
        c.duration = -1;
        c.speed = c.speedVariance = 0;
        c.gravity = {};
        c.radialAccel = c.tangentialAccel = 0;
        c.sourcePositionVariance = {};
    });
    p->setPosition(100, 100);
    frames(10);
    p->setPosition(600, 900);
    // Only 20 frames have passed, a third of the 1 s lifespan, so the particles from the first
    // place are still alive. If they were stored relative to the emitter, all of them would have
    // jumped to the second place.
    frames(10);
    const auto at = drawn();
    auto near = [&at](engine::Vec2 q) {
        return std::any_of(at.begin(), at.end(), [q](engine::Vec2 v) {
            return std::abs(v.x - q.x) < 0.01f && std::abs(v.y - q.y) < 0.01f;
        });
    };
    EXPECT_TRUE(near({100, 100}));
    EXPECT_TRUE(near({600, 900}));
}

TEST_F(Particles, RadiusModeCirclesItsBirthplace) {
    ParticleSystem* p = add([](ParticleConfig& c) {
        c.emitterType = 1;
        c.duration = -1;
        // With the two radii equal the distance stays at 100 for a particle's whole life, and only
        // its angle changes, by up to 45 degrees in these 30 frames.
        c.maxRadius = 100;
        c.minRadius = 100;
        c.rotatePerSecond = 90;
        c.sourcePositionVariance = {};
    });
    p->setPosition(384, 512);
    frames(30);
    for (const auto v : drawn()) {
        EXPECT_NEAR(std::hypot(v.x - 384, v.y - 512), 100, 0.05f);
    }
}

TEST_F(Particles, DrawsOneBatchPerSystemWithItsBlend) {
    add([](ParticleConfig& c) { c.duration = -1; });
    add([](ParticleConfig& c) {
        c.duration = -1;
        c.blendDestination = 771;
    });
    frames(30);
    engine::DrawList list;
    engine::collect(*director().runningScene(), engine::Affine::identity(), list);
    // Both systems use the same picture, so the blend alone keeps them from sharing a batch. The
    // batches come in the order in which the systems were added.
    ASSERT_EQ(list.batches().size(), 2u);
    EXPECT_EQ(list.batches()[0].blend, engine::Blend::Additive);
    EXPECT_EQ(list.batches()[1].blend, engine::Blend::Normal);
    EXPECT_NE(list.batches()[0].texture, nullptr);
}

TEST_F(Particles, CreatingFromAFileTracesItAndStartsAtTheSourcePosition) {
    auto p = ParticleSystem::create("spark.plist");
    EXPECT_EQ(count("particle spark.plist"), 1);
    // create() places the system at the description's source position; the tests that go through
    // add() set a position themselves where it matters.
    EXPECT_EQ(p->position(), (engine::Vec2{160, 240}));
    EXPECT_EQ(p->imageName(), "spark.png");
    EXPECT_EQ(p->fileName(), "spark.plist");
    EXPECT_EQ(p->typeName(), "ParticleSystem");
}

TEST_F(Particles, AMissingOrBrokenDescriptionIsLoggedOnce) {
    avtest::writeText(dir_.path() / "bad.plist", plist("<key>speed</key><real>quick</real>"));
    for (int i = 0; i < 2; ++i) {
        // A missing description still gives a node that can be added to the scene; it just never
        // emits, so callers need no check for failure.
        ParticleSystem* gone = layer_->addChild(ParticleSystem::create("gone.plist"));
        layer_->addChild(ParticleSystem::create("bad.plist"));
        frames(30);
        EXPECT_EQ(gone->particleCount(), 0);
    }
    // The trace line appears for each creation, the complaint only for the first, so a game that
    // creates the same effect over and over does not flood the log.
    EXPECT_EQ(count("particle gone.plist"), 2);
    EXPECT_EQ(count("log missing particle description gone.plist"), 1);
    EXPECT_EQ(count("log bad value 'quick' for speed (using 100) in bad.plist"), 1);
}

TEST_F(Particles, AKeptDescriptionIsReadAgainWhenItsFileAppearsOrChanges) {
    // Builds a new system for each question. The number is copied out before the temporary system
    // is destroyed at the end of the expression.
    const auto most = [] { return ParticleSystem::create("late.plist")->config().maxParticles; };
    // 0 sets a missing file apart from one that exists but lacks the entry, which would give the
    // default of 100.
    EXPECT_EQ(most(), 0);  // missing: nothing to emit
    avtest::writeText(dir_.path() / "late.plist",
                      plist("<key>maxParticles</key><integer>9</integer>"));
    EXPECT_EQ(most(), 9);
    EXPECT_EQ(most(), 9);
    // The earlier result must not be served again. The new number has two more digits, so the size
    // of the file changes along with its content.
    avtest::writeText(dir_.path() / "late.plist",
                      plist("<key>maxParticles</key><integer>250</integer>"));
    EXPECT_EQ(most(), 250);
}

TEST_F(Particles, AutoRemoveTakesAFinishedSystemAway) {
    ParticleSystem* p = add([](ParticleConfig& c) {
        // 0.1 s of emission and 0.2 s of life end at about frame 18, between the checks after 10
        // and 40 frames.
        c.duration = 0.1f;
        c.lifespan = 0.2f;
    });
    p->setAutoRemoveOnFinish(true);
    frames(10);
    EXPECT_EQ(layer_->children().size(), 1u);
    frames(30);
    // Looks at the layer and not at `p`, because the layer owned the system and the pointer must
    // not be used once it is removed.
    EXPECT_TRUE(layer_->children().empty());
}

}  // namespace
