// Shared pieces of the engine tests: a fresh director per test, a folder of pictures made on
// the spot, and helpers that drive frames and touches through the director's real input path.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../common/TestFiles.h"
#include "engine/engine.h"
#include "engine/runtime.h"

namespace enginetest {

using TempDir = testfiles::TempFolder;

// A w x h picture of one colour, written as a real PNG.
inline void writePicture(const std::filesystem::path& file, int w, int h,
                         engine::Color4B c = {255, 255, 255, 255}) {
    ASSERT_TRUE(testfiles::writePicture(file, w, h, c));
}

// Every test runs in an engine runtime of its own: nothing running, a 768 x 1024 view, an
// asset folder of its own, no drawing and no sound until a test sets them; trace lines are
// collected.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::RuntimeDefinition def;
        def.writableFolder = assets_.path() / "data";
        def.assetFolders = {assets_.path()};
        def.view = {768, 1024};
        def.display = engine::Display::none();
        def.sound = engine::Sound::silent();
        def.trace = [this](std::string_view line) { trace_.emplace_back(line); };
        runtime_.emplace(std::move(def));
        director().setDesignResolution({768, 1024}, engine::ResolutionPolicy::ExactFit);
    }
    void TearDown() override { runtime_.reset(); }

    static engine::Director& director() { return engine::Director::instance(); }

    // Runs frames of 1/60 s without drawing.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            director().mainLoop(1.0f / 60);
        }
    }
    // A touch at design point p, given in view pixels of a 768 x 1024 view, then one frame.
    static void touch(engine::TouchPhase phase, engine::Vec2 p, int finger = 0) {
        director().queueTouch(phase, finger, {p.x, 1024 - p.y});
        frames(1);
    }
    static void tap(engine::Vec2 p) {
        touch(engine::TouchPhase::Began, p);
        touch(engine::TouchPhase::Ended, p);
    }

    // A picture in the asset folder.
    void picture(const std::string& name, int w, int h, engine::Color4B c = {255, 255, 255, 255}) {
        writePicture(assets_.path() / name, w, h, c);
    }

    // A running scene holding one layer of type L, returned.
    template <class L = engine::Layer>
    L* runLayer() {
        auto scene = std::make_unique<engine::Scene>();
        L* layer = scene->addChild(std::make_unique<L>());
        director().runWithScene(std::move(scene));
        return layer;
    }

    std::vector<std::string> traced(std::string_view kind) const {
        std::vector<std::string> out;
        for (const auto& line : trace_) {
            const auto sp = line.find(' ');
            if (sp != std::string::npos && line.compare(sp + 1, kind.size(), kind) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    TempDir assets_;
    std::vector<std::string> trace_;
    std::optional<engine::Runtime> runtime_;
};

}  // namespace enginetest
