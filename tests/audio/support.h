// Shared pieces of the sound, particle and runner tests: a fresh director with a folder of
// its own, the trace collected line by line.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/TestFiles.h"
#include "engine/backend.h"
#include "engine/engine.h"

namespace avtest {

inline const std::filesystem::path kFixtures = PLUMWICK_AUDIO_FIXTURES;

using TempDir = testfiles::TempFolder;
using testfiles::writeText;

inline void writePicture(const std::filesystem::path& file, int w, int h) {
    ASSERT_TRUE(testfiles::writePicture(file, w, h));
}

// Every test starts from a director with nothing running, a 768 x 1024 view, the sound
// fixtures and a folder of its own on the search path, and its trace collected.
class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& d = director();
        d.reset();
        d.setFrameSize({768, 1024});
        d.setDesignResolution({768, 1024}, engine::ResolutionPolicy::ExactFit);
        d.files() = engine::Files{};
        d.files().addSearchPath(dir_.path());
        d.files().addSearchPath(kFixtures);
        d.files().setWritableFolder(dir_.path() / "data");
        d.textureCache().removeAll();
        d.random().seed(1);
        d.trace().setSink([this](std::string_view line) { trace_.emplace_back(line); });
    }
    void TearDown() override {
        auto& d = director();
        d.reset();
        d.setAudio(nullptr);
        d.textureCache().removeAll();
        d.setRenderer(nullptr);
        d.setSceneObserver({});
        d.trace().setSink({});
        d.files() = engine::Files{};
    }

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
};

}  // namespace avtest
