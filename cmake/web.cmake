# The web front end: the game compiled to WebAssembly with Emscripten, drawing with WebGL2 into
# our own page. Included by the root CMakeLists when EMSCRIPTEN is set; the libraries are the
# root's. The site lands in ${CMAKE_BINARY_DIR}/site (index.html, tilestack.js, .wasm and, with
# baked pictures, the packs tilestack-*.js and .data), ready to be served as it is.
#
# The pictures come from a native build (its ts_assets target): -DTS_ASSETS_DIR=<native>/assets.
# Without it the game runs without its pictures. The app icons among them are copied next to
# index.html for the manifest, and sw.js is written with a version made from the hashes of all
# the site's files, so every build that changes a byte is a new version for installed copies.
#
# -DTS_TEST_HOOKS=ON adds the browser tests' query (app/web_test_hooks.h); never in a release.

set(TS_ASSETS_DIR "" CACHE PATH "Baked pictures of a native build (its assets folder); empty: none")
option(TS_TEST_HOOKS "Web build for the browser tests: export the test query" OFF)

# Emscripten's JavaScript optimiser needs acorn, which Debian keeps in its shared Node folder.
set(TS_NODE_PATH "$ENV{NODE_PATH}")
foreach(dir /usr/share/nodejs /usr/lib/nodejs)
  if(EXISTS ${dir}/acorn)
    list(APPEND TS_NODE_PATH ${dir})
  endif()
endforeach()
string(REPLACE ";" ":" TS_NODE_PATH "${TS_NODE_PATH}")
set(TS_WEB_LINK_LAUNCHER "${CMAKE_COMMAND} -E env NODE_PATH=${TS_NODE_PATH}")

# The page's scripts with short names (cmake/web_minify.cjs, Debian's node-terser): the program's
# loader and the packs' loaders.
find_program(TS_NODE node NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(TS_TERSER_DIR terser/package.json PATHS /usr/share/nodejs /usr/lib/nodejs
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(TS_TERSER_DIR)
  set(TS_WEB_MINIFY ${CMAKE_COMMAND} -E env NODE_PATH=${TS_TERSER_DIR} ${TS_NODE}
      ${CMAKE_SOURCE_DIR}/cmake/web_minify.cjs)
else()
  set(TS_WEB_MINIFY)
  message(WARNING "web: no terser (Debian's node-terser, scripts/deps.sh web); the page's scripts keep their long names")
endif()

# Optimised for size: the game's own code takes a small part of a frame (the GPU's work is the
# rest), and a smaller program loads sooner on a phone's network. Optimised across the
# libraries at the link (-flto), which drops what no caller reaches. The libraries are the
# root's, made before this file is read, so they are told here.
#
# Smaller still, with what every browser that has WebGL2 runs and a page of one thread needs:
# no exceptions (the web build never catches one: a throw ends the program either way), no
# locks around function statics (one thread), and WebAssembly's saturating float-to-int and
# sign-extension instructions (each in every browser since before WebGL2: Safari 15, Chrome 75,
# Firefox 64) in place of the guarded sequences the first WebAssembly needed; and at the link,
# binaryen's size passes (-Oz until nothing changes) after its -Os ones. Together 2.3 KB less
# gzipped. (-Oz for the compiler too, or for the link's code generation, gives 0.5 KB more
# but made level 211's frames at 4x CPU about a millisecond longer in the median.)
set(TS_WEB_CODE -fno-exceptions -fno-threadsafe-statics -mnontrapping-fptoint -msign-ext)
set(TS_WEB_OPT $<$<CONFIG:Release>:-Os$<SEMICOLON>-flto>)
foreach(lib ts_engine ts_ads ts_game ts_content)
  get_target_property(type ${lib} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_compile_options(${lib} PRIVATE ${TS_WEB_OPT} ${TS_WEB_CODE})
  endif()
endforeach()
# The GL library is made after this file is read.
cmake_language(DEFER CALL target_compile_options ts_gl PRIVATE ${TS_WEB_OPT} ${TS_WEB_CODE})

# No ports (-sUSE_SDL and the like): nothing may be fetched at build time. The small allocator
# (emmalloc) is 4.5 KB smaller gzipped than the default; the game allocates little per frame, and
# level 211's frame times measured the same with either.
set(TS_WEB_LINK_OPTIONS
  -sUSE_WEBGL2=1 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sMALLOC=emmalloc
  -mnontrapping-fptoint -msign-ext ${TS_WEB_OPT}
  $<$<CONFIG:Release>:-sBINARYEN_EXTRA_PASSES=-Oz,--converge>)

set(TS_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# The start pack of builds before the start packs of each language: not a file of this site.
file(REMOVE ${TS_SITE_DIR}/tilestack.data)

# Header-only libraries of the build machine (stb), reached like glm (cmake/web-glm) through a
# folder that links to them alone, never through the host's /usr/include.
set(TS_HOST_INCLUDE_DIR ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${TS_HOST_INCLUDE_DIR})
foreach(lib stb)
  find_path(TS_HOST_${lib}_DIR ${lib} PATHS /usr/include /usr/local/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(TS_HOST_${lib}_DIR AND NOT EXISTS ${TS_HOST_INCLUDE_DIR}/${lib})
    file(CREATE_LINK ${TS_HOST_${lib}_DIR}/${lib} ${TS_HOST_INCLUDE_DIR}/${lib} SYMBOLIC)
  endif()
endforeach()
target_include_directories(ts_engine SYSTEM PUBLIC ${TS_HOST_INCLUDE_DIR})

# --- the game ----------------------------------------------------------------------------------
set(TS_GL ON) # ts_gl, the root's GL library
add_executable(tilestack app/web_main.cpp engine/platform/web.cpp engine/audio/web_audio.cpp)
target_link_libraries(tilestack PRIVATE ts_content)
target_compile_options(tilestack PRIVATE ${TS_WEB_OPT} ${TS_WEB_CODE})
ts_warnings(tilestack)
target_link_options(tilestack PRIVATE ${TS_WEB_LINK_OPTIONS})
# The browser decodes the pictures (engine/render/gl/web_pictures.js) in place of stb_image.
set(TS_WEB_PICTURES ${CMAKE_SOURCE_DIR}/engine/render/gl/web_pictures.js)
target_link_options(tilestack PRIVATE --js-library=${TS_WEB_PICTURES})
set_property(TARGET tilestack APPEND PROPERTY LINK_DEPENDS ${TS_WEB_PICTURES})
# Local storage kept durable through IndexedDB (engine/prefs/web_storage.js), before the program.
set(TS_WEB_STORAGE ${CMAKE_SOURCE_DIR}/engine/prefs/web_storage.js)
target_link_options(tilestack PRIVATE --pre-js=${TS_WEB_STORAGE})
set_property(TARGET tilestack APPEND PROPERTY LINK_DEPENDS ${TS_WEB_STORAGE})
set_target_properties(tilestack PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${TS_SITE_DIR}
  RULE_LAUNCH_LINK "${TS_WEB_LINK_LAUNCHER}")
if(TS_TEST_HOOKS)
  message(STATUS "web: test build, with the test query (TS_TEST_HOOKS)")
  target_sources(tilestack PRIVATE app/web_test_hooks.cpp)
  target_compile_definitions(tilestack PRIVATE TS_TEST_HOOKS)
  target_link_options(tilestack PRIVATE -sEXPORTED_RUNTIME_METHODS=ccall)
endif()

if(TS_ASSETS_DIR)
  if(NOT IS_DIRECTORY ${TS_ASSETS_DIR})
    message(FATAL_ERROR "TS_ASSETS_DIR ${TS_ASSETS_DIR} is not a folder (build the native "
                        "ts_assets target first)")
  endif()
  # The packs, each a .data file with its loader (.js). The start scene's pictures, the first
  # visit's background and the title, come in tilestack-start-en or -zh, which the page loads
  # beside tilestack.js in the player's language, with those of the menu (below).
  # The rest follows once that frame is drawn, while the start scene shows, in two packs the
  # page fetches side by side: tilestack-rest, the pictures of every language, and the
  # pictures with words in the player's language alone, tilestack-en or tilestack-zh (a
  # Chinese version is named with "_zh", an English one is its base name or ends in "_en").
  # The app icons are files of the site (below), and the sounds are made by the game itself
  # (tools/soundgen/src/sounds.cpp): neither is in a pack. Nor are the baker's list of
  # pictures (the game has it compiled in, content/art_catalogue.cpp) and the licences of the
  # fonts drawn into the pictures, which are one text file of the site, LICENSES.txt (sent
  # compressed, unlike a pack).
  #
  # The start pack holds what the first two screens show, the start scene and the menu, in the
  # player's language: its interface font (every glyph of the menu's texts and the banner's), the
  # menu's pictures and the tiles of its turning model in the first visit's style. So the menu
  # comes whole at once, never with a picture still missing or a text in the built-in font.
  set(TS_WEB_START_COMMON PlayMenu/A/play_back.jpg Menu/pb_help.png Menu/PBS_SelectImg.png
      Menu/PBB_BgA.png Menu/PBB_BgB.png Menu/PBB_BgC.png Menu/PBB_BgD.png Menu/PBB_BgE.png
      Faces/mahjong.png)
  set(TS_WEB_START_en Menu/title_en.png Fonts/ui.png Fonts/ui.txt Menu/pb_play.png
      Menu/PBS_Mahjong.png Menu/PBS_Animal.png Menu/PBS_Summer.png)
  set(TS_WEB_START_zh Menu/title_zh.png Fonts/ui_zh.png Fonts/ui_zh.txt Menu/pb_play_zh.png
      Menu/PBS_Mahjong_zh.png Menu/PBS_Animal_zh.png Menu/PBS_Summer_zh.png)
  set(TS_WEB_START_FILES ${TS_WEB_START_COMMON} ${TS_WEB_START_en} ${TS_WEB_START_zh})
  # Each pack's files, by their names in the assets folder.
  foreach(lang en zh)
    set(TS_WEB_LIST_start-${lang})
    foreach(f ${TS_WEB_START_COMMON} ${TS_WEB_START_${lang}})
      if(EXISTS ${TS_ASSETS_DIR}/${f})
        list(APPEND TS_WEB_LIST_start-${lang} ${f})
      else()
        message(WARNING "web: ${TS_ASSETS_DIR}/${f} is missing; the start pack lacks it")
      endif()
    endforeach()
  endforeach()
  file(GLOB_RECURSE rest_files RELATIVE ${TS_ASSETS_DIR} CONFIGURE_DEPENDS ${TS_ASSETS_DIR}/*)
  list(FILTER rest_files EXCLUDE REGEX "^(Icons|Sounds|LICENSES)/|^Sounds\\.stamp$|^manifest\\.txt$")
  list(REMOVE_ITEM rest_files ${TS_WEB_START_FILES})
  file(GLOB_RECURSE zh_files RELATIVE ${TS_ASSETS_DIR} CONFIGURE_DEPENDS ${TS_ASSETS_DIR}/*_zh.*)
  file(GLOB_RECURSE en_files RELATIVE ${TS_ASSETS_DIR} CONFIGURE_DEPENDS ${TS_ASSETS_DIR}/*_en.*)
  foreach(f ${zh_files})
    string(REGEX REPLACE "_zh(\\.[a-z]+)$" "\\1" base ${f})
    if(EXISTS ${TS_ASSETS_DIR}/${base})
      list(APPEND en_files ${base})
    endif()
  endforeach()
  list(REMOVE_ITEM zh_files ${TS_WEB_START_FILES})
  list(REMOVE_ITEM en_files ${TS_WEB_START_FILES})
  set(TS_WEB_PACKS start-en start-zh rest)
  foreach(lang en zh)
    set(TS_WEB_LIST_${lang} ${${lang}_files})
    if(${lang}_files)
      list(REMOVE_ITEM rest_files ${${lang}_files})
    endif()
    list(APPEND TS_WEB_PACKS ${lang})
  endforeach()
  set(TS_WEB_LIST_rest ${rest_files})

  # The PNG files go into the packs and the site recompressed by zopflipng (Debian's zopfli), the
  # same pixels in fewer bytes: about 6 % less over the pictures of a first visit. Made once per
  # picture and bake, in build/.../web-assets; without zopflipng the baked files go as they are.
  # The test build (scripts/e2e.sh) turns it off: the pixels are the same, and it would cost CI
  # more than a minute of CPU.
  option(TS_WEB_RECOMPRESS "Recompress the site's PNG files with zopflipng" ON)
  if(TS_WEB_RECOMPRESS)
    find_program(TS_ZOPFLIPNG zopflipng NO_CMAKE_FIND_ROOT_PATH)
    if(NOT TS_ZOPFLIPNG)
      message(WARNING "web: no zopflipng (Debian's zopfli, scripts/deps.sh web); the pictures go as baked")
    endif()
  else()
    unset(TS_ZOPFLIPNG CACHE)
    set(TS_ZOPFLIPNG "")
  endif()
  set(TS_WEB_ASSETS_DIR ${CMAKE_BINARY_DIR}/web-assets)
  # ts_web_file(<name in the assets folder> <variable>): the file the site takes for it.
  function(ts_web_file name var)
    if(TS_ZOPFLIPNG AND name MATCHES "\\.png$")
      set(out ${TS_WEB_ASSETS_DIR}/${name})
      get_property(made GLOBAL PROPERTY TS_WEB_FILE_${name})
      if(NOT made)
        set_property(GLOBAL PROPERTY TS_WEB_FILE_${name} ON)
        get_filename_component(dir ${out} DIRECTORY)
        add_custom_command(OUTPUT ${out}
          COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
          COMMAND ${TS_ZOPFLIPNG} -y --iterations=1 ${TS_ASSETS_DIR}/${name} ${out} > /dev/null
          DEPENDS ${TS_ASSETS_DIR}/${name}
          COMMENT "Recompressing ${name}"
          VERBATIM)
      endif()
      set(${var} ${out} PARENT_SCOPE)
    else()
      set(${var} ${TS_ASSETS_DIR}/${name} PARENT_SCOPE)
    endif()
  endfunction()
  foreach(pack ${TS_WEB_PACKS})
    set(TS_WEB_PACK_${pack})
    set(TS_WEB_DEPS_${pack})
    foreach(f ${TS_WEB_LIST_${pack}})
      ts_web_file(${f} file)
      list(APPEND TS_WEB_PACK_${pack} ${file}@/assets/${f})
      list(APPEND TS_WEB_DEPS_${pack} ${file})
    endforeach()
  endforeach()
  # The packs' loaders need the file system's calls on Module, which no --preload-file of the
  # link brings now.
  target_link_options(tilestack PRIVATE -sFORCE_FILESYSTEM=1)
  find_program(TS_PYTHON python3 NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  get_filename_component(TS_EMSCRIPTEN_DIR ${CMAKE_CXX_COMPILER} DIRECTORY)
  find_file(TS_FILE_PACKAGER file_packager.py
            PATHS ${TS_EMSCRIPTEN_DIR}/tools /usr/share/emscripten/tools NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(stamp ${TS_ASSETS_DIR}.stamp)
  if(NOT EXISTS ${stamp})
    set(stamp)
  endif()
  file(GLOB_RECURSE TS_ASSET_FILES CONFIGURE_DEPENDS ${TS_ASSETS_DIR}/*)
  set(TS_WEB_PACK_FILES)
  foreach(pack ${TS_WEB_PACKS})
    set(minify_pack)
    if(TS_WEB_MINIFY)
      set(minify_pack COMMAND ${TS_WEB_MINIFY} tilestack-${pack}.js)
    endif()
    add_custom_command(
      OUTPUT ${TS_SITE_DIR}/tilestack-${pack}.data ${TS_SITE_DIR}/tilestack-${pack}.js
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TS_SITE_DIR}
      COMMAND ${TS_PYTHON} ${TS_FILE_PACKAGER} tilestack-${pack}.data --no-node
              --preload ${TS_WEB_PACK_${pack}} --js-output=tilestack-${pack}.js
      ${minify_pack}
      WORKING_DIRECTORY ${TS_SITE_DIR}
      DEPENDS ${TS_ASSET_FILES} ${TS_WEB_DEPS_${pack}} ${stamp} ${CMAKE_CURRENT_LIST_FILE}
              ${CMAKE_SOURCE_DIR}/cmake/web_minify.cjs
      COMMENT "Packing pictures: tilestack-${pack}.data"
      VERBATIM)
    list(APPEND TS_WEB_PACK_FILES ${TS_SITE_DIR}/tilestack-${pack}.data)
  endforeach()
  add_custom_target(ts_web_rest ALL DEPENDS ${TS_WEB_PACK_FILES})
  add_dependencies(tilestack ts_web_rest)
  # A new pack is a new site, and so a new sw.js (written after the link).
  set_property(TARGET tilestack APPEND PROPERTY LINK_DEPENDS ${TS_WEB_PACK_FILES})
  # The native build touches <assets>.stamp whenever it bakes the pictures again.
  if(EXISTS ${TS_ASSETS_DIR}.stamp)
    set_property(TARGET tilestack APPEND PROPERTY LINK_DEPENDS ${TS_ASSETS_DIR}.stamp)
  endif()
else()
  message(STATUS "web: TS_ASSETS_DIR is empty; the page is built without the baked pictures")
endif()

# Our own page (without its comment lines) and whatever else web/ holds, copied next to
# tilestack.js, with the app icons of the baked pictures. sw.js is not copied but written after
# every link (below).
file(GLOB TS_WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
list(REMOVE_ITEM TS_WEB_PAGE_FILES ${CMAKE_SOURCE_DIR}/web/sw.js)
if(TS_ASSETS_DIR)
  foreach(icon icon-192 icon-512 maskable-512)
    if(EXISTS ${TS_ASSETS_DIR}/Icons/${icon}.png)
      ts_web_file(Icons/${icon}.png file)
      list(APPEND TS_WEB_PAGE_FILES ${file})
    else()
      message(WARNING "web: ${TS_ASSETS_DIR}/Icons/${icon}.png is missing; the manifest lacks it")
    endif()
  endforeach()
endif()
set(TS_WEB_PAGE_OUTPUTS)
if(TS_ASSETS_DIR)
  file(GLOB TS_WEB_LICENSES CONFIGURE_DEPENDS ${TS_ASSETS_DIR}/LICENSES/*)
  if(TS_WEB_LICENSES)
    list(SORT TS_WEB_LICENSES)
    add_custom_command(OUTPUT ${TS_SITE_DIR}/LICENSES.txt
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TS_SITE_DIR}
      COMMAND ${CMAKE_COMMAND} -E cat ${TS_WEB_LICENSES} > ${TS_SITE_DIR}/LICENSES.txt
      DEPENDS ${TS_WEB_LICENSES} VERBATIM)
    list(APPEND TS_WEB_PAGE_OUTPUTS ${TS_SITE_DIR}/LICENSES.txt)
    # A new site, and so a new sw.js.
    set_property(TARGET tilestack APPEND PROPERTY LINK_DEPENDS ${TS_WEB_LICENSES})
  endif()
endif()
foreach(file ${TS_WEB_PAGE_FILES})
  if(IS_DIRECTORY ${file})
    continue()
  endif()
  get_filename_component(name ${file} NAME)
  if(name STREQUAL "index.html")
    add_custom_command(OUTPUT ${TS_SITE_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${TS_SITE_DIR}/${name}
              -P ${CMAKE_SOURCE_DIR}/cmake/web_strip.cmake
      DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/web_strip.cmake VERBATIM)
  else()
    add_custom_command(OUTPUT ${TS_SITE_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${TS_SITE_DIR}/${name}
      DEPENDS ${file} VERBATIM)
  endif()
  list(APPEND TS_WEB_PAGE_OUTPUTS ${TS_SITE_DIR}/${name})
endforeach()
add_custom_target(ts_web_page ALL DEPENDS ${TS_WEB_PAGE_OUTPUTS})
add_dependencies(tilestack ts_web_page)

# The program's loader with short names (terser), before sw.js takes its hash.
if(TS_WEB_MINIFY)
  add_custom_command(TARGET tilestack POST_BUILD
    COMMAND ${TS_WEB_MINIFY} ${TS_SITE_DIR}/tilestack.js VERBATIM)
  set_property(TARGET tilestack APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/web_minify.cjs)
endif()

# The service worker: web/sw.js with the list of the site's files and their version, written
# once the link has made tilestack.js, .wasm and .data. A change to any page file or icon links
# again, so the version always covers what the site holds.
add_custom_command(TARGET tilestack POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSITE=${TS_SITE_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js
          -P ${CMAKE_SOURCE_DIR}/cmake/web_sw.cmake
  VERBATIM)
set_property(TARGET tilestack APPEND PROPERTY LINK_DEPENDS
  ${TS_WEB_PAGE_FILES} ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/cmake/web_sw.cmake)

# --- the front end's own tests, run in headless Chromium by tests/e2e/smoke.mjs -----------------
# GoogleTest compiled from Debian's sources (libgtest-dev ships them), without threads.
set(TS_GTEST_SOURCE_DIR /usr/src/googletest/googletest)
if(EXISTS ${TS_GTEST_SOURCE_DIR}/src/gtest-all.cc)
  add_library(ts_web_gtest STATIC EXCLUDE_FROM_ALL
    ${TS_GTEST_SOURCE_DIR}/src/gtest-all.cc ${TS_GTEST_SOURCE_DIR}/src/gtest_main.cc)
  target_include_directories(ts_web_gtest SYSTEM PUBLIC ${TS_GTEST_SOURCE_DIR}/include
                             PRIVATE ${TS_GTEST_SOURCE_DIR})
  target_compile_definitions(ts_web_gtest PUBLIC GTEST_HAS_PTHREAD=0)

  set(TS_WEB_TESTS_DIR ${CMAKE_BINARY_DIR}/wasm-tests)
  file(GLOB TS_WEB_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/wasm/*.cpp)
  add_executable(ts_web_tests EXCLUDE_FROM_ALL ${TS_WEB_TEST_SOURCES} engine/platform/web.cpp)
  target_compile_options(ts_web_tests PRIVATE ${TS_WEB_CODE})
  target_link_libraries(ts_web_tests PRIVATE ts_engine ts_web_gtest)
  ts_warnings(ts_web_tests)
  # EXIT_RUNTIME: the page learns the result through Module.onExit.
  target_link_options(ts_web_tests PRIVATE ${TS_WEB_LINK_OPTIONS} -sEXIT_RUNTIME=1)
  set_target_properties(ts_web_tests PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${TS_WEB_TESTS_DIR}
    RULE_LAUNCH_LINK "${TS_WEB_LINK_LAUNCHER}")
  add_custom_command(OUTPUT ${TS_WEB_TESTS_DIR}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${CMAKE_SOURCE_DIR}/tests/e2e/wasm/index.html ${TS_WEB_TESTS_DIR}/index.html
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/wasm/index.html VERBATIM)
  add_custom_target(ts_web_tests_page DEPENDS ${TS_WEB_TESTS_DIR}/index.html)
  add_dependencies(ts_web_tests ts_web_tests_page)
endif()
