// One run of the game inside a child process: the headless runner with a renderer that checks
// the scene graph at every drawn frame and times the frame.
#pragma once

#include <span>
#include <string_view>

namespace soak {

// Exit status of a child whose scene graph broke a rule or whose frame hung; the reason is
// the line "soak: fault: ..." on standard error.
inline constexpr int kInvariantStatus = 70;

// `soak play --screen NAME --status FILE [--max-frame S] RUNNER-OPTIONS...`: plays the
// script (or the built-in demo) as plumwick --headless would. After every drawn frame it
// appends '1' to the status file when NAME is showing (the running screen, or an overlay of
// that class in it), else '0'.
int playChild(std::span<const std::string_view> args);

}  // namespace soak
