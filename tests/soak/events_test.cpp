// The random child's events always make a script the runner reads, also once the shrinker
// has taken pieces out of them and repaired the rest: a script it could not read would hide
// the fault it should replay.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Events.h"
#include "engine/runner.h"

namespace {

std::string scriptOf(const std::vector<soak::Event>& events) {
    std::string s;
    for (const auto& e : events) {
        s += e.line + "\n";
    }
    return s;
}

TEST(SoakEvents, RandomEventsAndTheirRepairedPiecesAreReadableScripts) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        const auto events = soak::randomEvents(seed, 400);
        ASSERT_EQ(soak::countEvents(events), 400);
        std::string error;
        ASSERT_TRUE(engine::parseScript(scriptOf(events), error))
            << "seed " << seed << ": " << error;

        // Take out a piece anywhere, of any length, as delta debugging does.
        std::mt19937 random(static_cast<unsigned>(seed));
        for (int cut = 0; cut < 20; ++cut) {
            const auto size = static_cast<int>(events.size());
            const int from = std::uniform_int_distribution<int>(0, size - 1)(random);
            const int length = std::uniform_int_distribution<int>(1, size - from)(random);
            std::vector<soak::Event> rest(events.begin(), events.begin() + from);
            rest.insert(rest.end(), events.begin() + from + length, events.end());
            const auto repaired = soak::repaired(rest);
            EXPECT_TRUE(engine::parseScript(scriptOf(repaired), error))
                << "seed " << seed << ", cut " << from << "+" << length << ": " << error;
            EXPECT_LE(repaired.size(), rest.size());
        }
    }
}

TEST(SoakEvents, EveryKindOfEventTurnsUp) {
    const auto events = soak::randomEvents(7, 20000);
    const std::string script = scriptOf(events);
    for (const char* word :
         {"down ", "move ", "up ", "cancel ", "glide ", "tap ", "drag ", "frames ", "wait ", "back",
          "background", "foreground", "host ScaleMyView", "host saveShareCallback",
          "host isAdColonyAdAvailable", "host AdColonyVideoShown", "shot ", " 9\n"}) {
        EXPECT_NE(script.find(word), std::string::npos) << word;
    }
}

}  // namespace
