# Writes OUT, the built asset list of picture sizes: for every name in NAMES (a file, one
# picture name a line), "NAME<tab>WIDTH<tab>HEIGHT" read from the PNG in DIR. The game draws
# a picture it cannot read as a plain placeholder of that size, so the list is what keeps a
# button in its place when its picture is lost. Written to a temporary file and renamed, so
# the game never reads half a list.
file(STRINGS ${NAMES} names ENCODING UTF-8)
set(text "# picture\twidth\theight (pixels)\n")
foreach(name IN LISTS names)
  set(png "${DIR}/${name}")
  file(READ "${png}" signature LIMIT 16 HEX)
  # The PNG signature, then the IHDR chunk, whose first two fields are width and height.
  if(NOT signature MATCHES "^89504e470d0a1a0a0000000d49484452$")
    message(FATAL_ERROR "picture-sizes: ${png} is not a PNG")
  endif()
  file(READ "${png}" dims OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${dims}" 0 8 w)
  string(SUBSTRING "${dims}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  string(APPEND text "${name}\t${w}\t${h}\n")
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
