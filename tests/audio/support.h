// Shared pieces of the sound, particle and runner tests: a fresh director with a folder of
// its own, the trace collected line by line.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../common/TestFiles.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/runtime.h"

namespace avtest {

inline const std::filesystem::path kFixtures = PLUMWICK_AUDIO_FIXTURES;

using TempDir = testfiles::TempFolder;
using testfiles::writeText;

inline void writePicture(const std::filesystem::path& file, int w, int h) {
    ASSERT_TRUE(testfiles::writePicture(file, w, h));
}

// Every test runs in an engine runtime of its own: nothing running, a 768 x 1024 view, the
// sound fixtures and a folder of its own on the search path, no drawing and no sound until a
// test sets them, and its trace collected.
class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::RuntimeDefinition def;
        def.writableFolder = dir_.path() / "data";
        def.assetFolders = {dir_.path(), kFixtures};
        def.view = {768, 1024};
        def.display = engine::Display::none();
        def.sound = engine::Sound::silent();
        def.seed = 1;
        def.trace = [this](std::string_view line) { trace_.emplace_back(line); };
        runtime_.emplace(std::move(def));
        director().setDesignResolution({768, 1024}, engine::ResolutionPolicy::ExactFit);
    }
    void TearDown() override { runtime_.reset(); }

    static engine::Director& director() { return engine::Director::instance(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            director().mainLoop(1.0f / 60, false);
        }
    }

    // The trace lines without their time column, in order.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& l : trace_) {
            out.push_back(l.substr(l.find(' ') + 1));
        }
        return out;
    }
    int count(std::string_view line) const {
        int n = 0;
        for (const auto& l : lines()) {
            n += l == line;
        }
        return n;
    }

    TempDir dir_;
    std::vector<std::string> trace_;
    std::optional<engine::Runtime> runtime_;
};

}  // namespace avtest
