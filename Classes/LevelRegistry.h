// The treatment levels the game offers, one row each: its number (the RunningPhase it sets),
// the picture of its card on the level selection, and the scene that opens it. The level
// selection lists the rows, a tap opens one, and every screen that leads back to the level
// selection goes through here, so no screen or overlay includes another screen.
//
// A new level is a row in LevelRegistry.cpp and a screen of its own.
#pragma once

#include <memory>
#include <span>

#include "engine/engine.h"

namespace levels {

struct Level {
    int number = 0;
    const char* card = "";  // the card's picture, pressed or not
    std::unique_ptr<engine::Scene> (*scene)() = nullptr;
};

// Every level, in the order of their cards.
std::span<const Level> all();

// The level with this number, or null.
const Level* find(int number);

// Replaces the running scene with the level's first scene; an unknown number does nothing.
void open(int number);

// Replaces the running scene with the level selection.
void backToSelection();

// The level (or the level selection) opens shortly: its pictures are decoded in the background
// meanwhile, so that the frame that builds it does not stall (from the second time it opens
// on; the first time teaches the game which pictures they are). An unknown number does
// nothing.
void prepare(int number);
void prepareSelection();

// The levels the child has finished in this visit: the level selection puts a star on their
// cards. Like the rest of the shared state it is never stored.
void markFinished(int number);
bool isFinished(int number);
void forgetFinished();

}  // namespace levels
