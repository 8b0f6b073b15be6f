# The browser build: the game compiled to WebAssembly by emscripten. SDL2, SDL2_image,
# SDL2_ttf, SDL2_mixer and freetype come from scripts/web-deps.sh (Debian's sources built
# for the web), found through CMAKE_PREFIX_PATH. Tests, benchmarks and the build-time tools
# are the desktop's; the sounds come from a desktop build of the generator (SLOTS_WEB_SOUNDS),
# the fonts from web/subset-fonts.py (SLOTS_WEB_FONTS), both made by scripts/web.sh.
set(SLOTS_TESTS OFF CACHE BOOL "" FORCE)
set(SLOTS_BENCH OFF CACHE BOOL "" FORCE)
set(SLOTS_WEB_SOUNDS "" CACHE PATH "Folder of the generated sounds (<name>.wav) to package")
set(SLOTS_WEB_FONTS "" CACHE PATH "Folder of the cut-down DejaVu fonts to package (web/subset-fonts.py)")

# The game throws and catches (bad game data, a frame's guard): keep C++ exceptions on.
add_compile_options(-fexceptions)
# Its library has coroutines under std::experimental only, which this clang flags as deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Imported by hand: the companions' static package files ask for libpng and libjpeg even when
# built with their bundled decoders, and name their targets <name>-static.
find_path(SLOTS_SDL2_INCLUDE SDL.h PATH_SUFFIXES SDL2 REQUIRED)
foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer freetype)
  find_library(SLOTS_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  add_library(${lib}::${lib} STATIC IMPORTED)
  set_target_properties(${lib}::${lib} PROPERTIES IMPORTED_LOCATION ${SLOTS_${lib}_LIBRARY}
                        INTERFACE_INCLUDE_DIRECTORIES ${SLOTS_SDL2_INCLUDE})
  if(NOT lib STREQUAL SDL2)
    target_link_libraries(${lib}::${lib} INTERFACE SDL2::SDL2)
  endif()
endforeach()
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE ${SLOTS_freetype_LIBRARY})
