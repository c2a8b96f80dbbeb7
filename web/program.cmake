# Included by game/CMakeLists.txt in the browser build, where the program is made.
set(NEKO_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
# The page and its files in build/web (make web): the program's .js and .wasm, the asset pack
# (.data), each under a name that carries a hash of its bytes, and index.html naming them.
# The asset pack is the desktop build's (NEKO_WEB_ASSETS), with the font cut down to the
# characters the game draws (web/subset-font) and the files only the desktop uses left out.
set(NEKO_WEB_ASSETS "" CACHE PATH "The desktop build's generated asset folder")
set(NEKO_WEB_OUT "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the page is put together")
if(NOT EXISTS "${NEKO_WEB_ASSETS}/Font/sikkoku.ttf")
  message(FATAL_ERROR "NEKO_WEB_ASSETS (${NEKO_WEB_ASSETS}) holds no asset pack: make web builds "
                      "the desktop's first")
endif()

set(stage "${CMAKE_BINARY_DIR}/web/assets")
set(stage_stamp "${CMAKE_BINARY_DIR}/web/assets.stamp")
file(GLOB_RECURSE neko_game_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h)
add_custom_command(
  OUTPUT ${stage_stamp}
  COMMAND ${NEKO_WEB_DIR}/stage-assets
    ${NEKO_WEB_ASSETS} ${stage} ${PROJECT_SOURCE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${stage_stamp}
  DEPENDS ${NEKO_WEB_DIR}/stage-assets ${NEKO_WEB_DIR}/subset-font
    ${NEKO_WEB_ASSETS}/MANIFEST.txt ${neko_game_sources}
  COMMENT "Staging the browser's asset pack"
  VERBATIM)
add_custom_target(web_assets DEPENDS ${stage_stamp})
add_dependencies(nekoyashiki web_assets)

target_link_options(nekoyashiki PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
  "-sEXPORTED_RUNTIME_METHODS=ccall,FS"
  # What SDL's audio calls in the browser (emscripten's own SDL port asks for them the same way).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${NEKO_WEB_DIR}/library-functions.json
  --pre-js ${NEKO_WEB_DIR}/pre.js
  --preload-file ${stage}@/assets)
set_property(TARGET nekoyashiki APPEND PROPERTY LINK_DEPENDS
  ${NEKO_WEB_DIR}/pre.js ${stage_stamp})
set_target_properties(nekoyashiki PROPERTIES SUFFIX ".js")

# The page, its manifest and icons, and the service worker that keeps the build: put
# together again when the program or any of them changes.
set(page_stamp "${CMAKE_BINARY_DIR}/web/page.stamp")
set(app_icons)
foreach(icon icon-192 icon-512 maskable-192 maskable-512 apple-touch-icon)
  list(APPEND app_icons "${NEKO_WEB_ASSETS}/AppIcon/${icon}.png")
endforeach()
add_custom_command(
  OUTPUT ${page_stamp}
  COMMAND ${NEKO_WEB_DIR}/pack
    $<TARGET_FILE_DIR:nekoyashiki> ${NEKO_WEB_DIR}/index.html ${NEKO_WEB_ASSETS} ${NEKO_WEB_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${page_stamp}
  DEPENDS nekoyashiki ${NEKO_WEB_DIR}/pack ${NEKO_WEB_DIR}/index.html ${NEKO_WEB_DIR}/sw.js
    ${NEKO_WEB_DIR}/manifest.webmanifest ${app_icons}
  COMMENT "Putting the page together in ${NEKO_WEB_OUT}"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${page_stamp})
