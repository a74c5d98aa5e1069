// A seam for tests: a function called after the temporary file is written and synced and
// before it is renamed over the destination, so a test can stand in for a crash there.
#pragma once

#include <filesystem>

namespace engine::detail {

using BeforeRenameHook = void (*)(const std::filesystem::path& temporary);
void setBeforeRenameHook(BeforeRenameHook hook);

}  // namespace engine::detail
