# Who may include whom (docs/DESIGN.md, "The layers"), checked over the sources as they stand:
#   cmake -DROOT=DIR -P check-includes.cmake
# - the engine's contract (engine/include/engine/) includes only its own headers and the
#   standard library;
# - inside the engine, SDL2 appears only under src/backend/, OpenGL ES and EGL only under
#   src/gles2/, emscripten only under src/web/;
# - the game (Classes/) includes only engine/engine.h, its own headers and the standard
#   library: no platform, no engine insides, no host.
# Every line that breaks a rule is listed, then the check fails.
set(broken "")

# The #include lines of FILE, as "FILE:LINE: #include ..." entries in OUT.
function(includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(flag file line why)
  file(RELATIVE_PATH rel ${ROOT} ${file})
  string(STRIP "${line}" line)
  set(broken "${broken}\n  ${rel}: ${line} (${why})" PARENT_SCOPE)
endfunction()

# A standard header: a lower-case name without a suffix (<vector>, <string_view>).
set(standard "<[a-z_]+>")

file(GLOB contract ${ROOT}/engine/include/engine/*.h)
foreach(file IN LISTS contract)
  includes(${file} lines)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "include[ \t]*(\"engine/[a-z0-9_]+\\.h\"|${standard})")
      flag(${file} "${line}" "the engine's headers include only engine/ and the standard library")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE insides ${ROOT}/engine/src/*.h ${ROOT}/engine/src/*.cpp)
foreach(file IN LISTS insides)
  includes(${file} lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "<SDL[^>]*>" AND NOT file MATCHES "/engine/src/backend/")
      flag(${file} "${line}" "SDL only under engine/src/backend/")
    elseif(line MATCHES "<(GLES2|EGL)/" AND NOT file MATCHES "/engine/src/gles2/")
      flag(${file} "${line}" "OpenGL ES only under engine/src/gles2/")
    elseif(line MATCHES "<emscripten" AND NOT file MATCHES "/engine/src/web/")
      flag(${file} "${line}" "emscripten only under engine/src/web/")
    endif()
  endforeach()
endforeach()

file(GLOB game ${ROOT}/Classes/*.h ${ROOT}/Classes/*.cpp)
foreach(file IN LISTS game)
  includes(${file} lines)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "include[ \t]*(\"engine/engine\\.h\"|\"[A-Za-z0-9_]+\\.h\"|${standard})")
      flag(${file} "${line}"
           "the game includes engine/engine.h, its own headers and the standard library")
    endif()
  endforeach()
endforeach()

if(broken)
  message(FATAL_ERROR "Includes across the layers:${broken}")
endif()
