/*
 * Links against the engine and passes if resetting its director completes.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"

TEST(Smoke, Builds) {
    engine::Director::instance().reset();
    SUCCEED();
}
