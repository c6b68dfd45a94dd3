# The desktop front end: an SDL2 window with OpenGL ES 3.0 (Debian: libsdl2-dev, libgles-dev,
# libstb-dev). Adds engine/platform/desktop.cpp to tilestack and sets TS_GL and
# TS_GL_LIBRARIES for the GL library (ts_gl, in the root CMakeLists).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(TS_SDL2 QUIET IMPORTED_TARGET sdl2)
  pkg_check_modules(TS_GLES QUIET IMPORTED_TARGET glesv2)
endif()
find_path(TS_STB_INCLUDE stb/stb_image.h)

if(NOT TS_SDL2_FOUND OR NOT TS_GLES_FOUND OR NOT TS_STB_INCLUDE)
  message(WARNING "Desktop window not built: needs SDL2, GLESv2 and stb (libsdl2-dev libgles-dev libstb-dev)")
  return()
endif()

# Pictures are decoded on worker threads.
find_package(Threads REQUIRED)
add_library(ts_stb INTERFACE)
target_include_directories(ts_stb INTERFACE ${TS_STB_INCLUDE})
set(TS_GL ON)
set(TS_GL_LIBRARIES PkgConfig::TS_GLES ts_stb Threads::Threads)

target_sources(tilestack PRIVATE ${CMAKE_SOURCE_DIR}/engine/platform/desktop.cpp
                                 ${CMAKE_SOURCE_DIR}/engine/audio/sdl_audio.cpp)
target_link_libraries(tilestack PRIVATE PkgConfig::TS_SDL2)
target_compile_definitions(tilestack PRIVATE TS_HAS_DESKTOP)
