// Pictures of the three patients to look at: each one neutral and at the peak of every
// expression, written as PNG files into face-shots/ beside the test program (the build
// folder). The test also checks that every frame of one animation has the same canvas, so
// switching frames never makes a part jump.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Character_Expression.h"
#include "GameHarness.h"
#include "GameState.h"

namespace {

using Op = void (Character_Expression::*)();

struct Peak {
    const char* name;
    Op start;  // null: neutral
    float after;
};

// Each expression with the moment it shows most clearly.
const Peak kPeaks[] = {
    {"neutral", nullptr, 0},
    {"breath", &Character_Expression::Breath_Expression, 1.0f},
    {"recall-right", &Character_Expression::yad_exp_right, 1.0f},
    {"recall-left", &Character_Expression::yad_exp_left, 1.0f},
    {"cry", &Character_Expression::cry_exp, 0.6f},
    {"glance-right", &Character_Expression::right_eye_expression, 1.2f},
    {"glance-left", &Character_Expression::left_eye_expression, 1.2f},
    {"happy", &Character_Expression::Ease_Happy, 1.2f},
    {"hurt", &Character_Expression::HurtExpression, 0.6f},
    {"sad", &Character_Expression::Sad_Expression, 1.0f},
    {"blink", &Character_Expression::Normal_Expression, 0.18f},
};

std::filesystem::path shotFolder() {
    // Beside the test program, wherever it is run from.
    const std::filesystem::path dir =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "face-shots";
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(FaceShots, EveryPatientNeutralAndAtEachPeak) {
    const std::filesystem::path dir = shotFolder();
    for (int character = 1; character <= 3; ++character) {
        for (const Peak& peak : kPeaks) {
            GameHarness game{GameHarness::Options{.launch = false}};
            Current_View = character;
            auto scene = std::make_unique<engine::Scene>();
            scene->addChild(
                std::make_unique<engine::LayerColor>(engine::Color4B{255, 227, 194, 255}));
            auto* face = scene->addChild(Character_Expression::create());
            // the whole head and shoulders in view
            face->setPosition(character == 2 ? -120.0f : 0.0f, -330);
            game.director().runWithScene(std::move(scene));
            game.frames(1);
            face->unschedule(&Character_Expression::Breath_Expression);
            if (peak.start) {
                (face->*peak.start)();
            }
            game.wait(peak.after);
            char name[64];
            std::snprintf(name, sizeof name, "patient%d-%s.png", character, peak.name);
            const engine::Image image = game.shot();
            ASSERT_GT(image.width, 0);
            EXPECT_TRUE(image.savePng(dir / name)) << name;
        }
    }
}

// The canvases of the frames of one animation, through the texture cache.
engine::Size sizeOf(engine::Director& director, const std::string& file) {
    const auto texture = director.textureCache().get(file);
    return texture ? engine::Size{static_cast<float>(texture->width()),
                                  static_cast<float>(texture->height())}
                   : engine::Size{};
}

TEST(FaceShots, FramesOfOneAnimationShareTheirCanvas) {
    GameHarness game{GameHarness::Options{.launch = false}};
    auto& d = game.director();
    char name[64];
    for (int c = 1; c <= 3; ++c) {
        for (const char side : {'L', 'R'}) {
            std::snprintf(name, sizeof name, "char%d_eye_ani_%c_1.png", c, side);
            const engine::Size lid = sizeOf(d, name);
            EXPECT_GT(lid.width, 0) << name;
            for (int k = 2; k <= 10; ++k) {
                std::snprintf(name, sizeof name, "char%d_eye_ani_%c_%d.png", c, side, k);
                EXPECT_EQ(sizeOf(d, name), lid) << name;
            }
            std::snprintf(name, sizeof name, "char%d_eyebrow_%c_5.png", c, side);
            const engine::Size brow = sizeOf(d, name);
            std::snprintf(name, sizeof name, "char%d_eyebrow_%c_3.png", c, side);
            EXPECT_EQ(sizeOf(d, name), brow) << name;
        }
        std::snprintf(name, sizeof name, "char%d_lips_9.png", c);
        const engine::Size mouth = sizeOf(d, name);
        EXPECT_GT(mouth.width, 0) << name;
        for (const int k : {5, 7, 8, 10, 12, 13, 15, 16, 17}) {
            std::snprintf(name, sizeof name, "char%d_lips_%d.png", c, k);
            EXPECT_EQ(sizeOf(d, name), mouth) << name;
        }
    }
}

}  // namespace
