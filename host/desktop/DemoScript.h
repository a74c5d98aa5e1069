// The built-in demo script: every part of host/desktop/demo, in name order, built in.
#pragma once

#include <string_view>

namespace desktop {
std::string_view demoScript();
}
