# Writes OUT, a C++ source that holds the concatenation of the files in PARTS (a list, in
# that order) as the built-in demo script. Bytes are written as numbers, so nothing a script
# contains can end the literal early.
set(text "")
foreach(part IN LISTS PARTS)
  file(READ ${part} piece HEX)
  string(APPEND text ${piece})
  # Each part ends its last line, even if its file does not.
  string(APPEND text "0a")
endforeach()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${text}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUT}.tmp
"// Generated from host/desktop/demo/*.script at build time; do not edit.
#include \"DemoScript.h\"

namespace desktop {
namespace {
constexpr char kDemo[] = {
    ${bytes}0};
}  // namespace
std::string_view demoScript() {
    return {kDemo, sizeof kDemo - 1};
}
}  // namespace desktop
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
