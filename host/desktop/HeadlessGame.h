// The game played by the headless runner, as every program that runs scripts plays it: the
// launch, background and foreground of the game, its host calls served as in the window
// except that nothing leaves the game's own folder (a shared picture goes to DATA/Pictures,
// leaving the game is only logged), and the built-in demo when no script is given.
#pragma once

#include "engine/runner.h"

namespace desktop {

// `hooks` may carry what the caller adds (its own renderer); the game's hooks are filled in.
int playHeadless(const engine::RunnerOptions& options, engine::RunnerHooks hooks = {});

}  // namespace desktop
