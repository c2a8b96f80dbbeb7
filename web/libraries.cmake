# The browser build's libraries, under the names the desktop build's find calls give them:
# static WebAssembly libraries in NEKO_WEB_PREFIX (made by scripts/build-web-deps from
# Debian's source packages), nlohmann-json's headers from the host (header-only).
set(NEKO_WEB_PREFIX "" CACHE PATH "scripts/build-web-deps' prefix")
if(NOT EXISTS "${NEKO_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "NEKO_WEB_PREFIX (${NEKO_WEB_PREFIX}) holds no libraries: make web runs "
                      "scripts/build-web-deps first")
endif()
set(_lib "${NEKO_WEB_PREFIX}/lib")
set(_inc "${NEKO_WEB_PREFIX}/include")

function(neko_web_library name)
  cmake_parse_arguments(L "" "" "FILES;INCLUDES;LINKS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(f IN LISTS L_FILES)
    list(APPEND files "${_lib}/${f}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${files};${L_LINKS}"
    INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}")
endfunction()

neko_web_library(PkgConfig::SDL2 FILES libSDL2.a INCLUDES "${_inc}/SDL2")
neko_web_library(PkgConfig::SDL2_TTF FILES libSDL2_ttf.a libharfbuzz.a libfreetype.a
  INCLUDES "${_inc}/SDL2" LINKS PkgConfig::SDL2)
neko_web_library(PkgConfig::SDL2_IMAGE FILES libSDL2_image.a INCLUDES "${_inc}/SDL2"
  LINKS PkgConfig::SDL2)
neko_web_library(PkgConfig::SDL2_MIXER FILES libSDL2_mixer.a INCLUDES "${_inc}/SDL2"
  LINKS PkgConfig::SDL2)
neko_web_library(SQLite::SQLite3 FILES libsqlite3.a INCLUDES "${_inc}")
neko_web_library(PNG::PNG FILES libpng16.a libz.a INCLUDES "${_inc}")
neko_web_library(JPEG::JPEG FILES libjpeg.a INCLUDES "${_inc}")

# Only nlohmann's folder of the host's headers, so nothing else of /usr/include is seen.
set(_json "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${_json}")
file(CREATE_LINK /usr/include/nlohmann "${_json}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_json}")
# nlohmann's headers are the host's: its own warnings are not ours.
set_property(TARGET nlohmann_json::nlohmann_json PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_json}")

# WebAssembly SIMD where it pays: the blend loops' SSE2 path compiles to it.
add_compile_options(-msimd128 -msse2)

# The driver's commands report bad input by exceptions, caught in its session (and in the
# page's entry to it): only those files are compiled with them, since emscripten's exceptions
# go through JavaScript at every call that might throw (an hour of play ran 250 times slower
# with all of the game compiled so). Nothing else of the engine or the game catches one.
add_link_options(-fexceptions)
set(NEKO_WEB_EXCEPTIONS -fexceptions)
