# The desktop front end: an SDL2 window with OpenGL ES 3.0 (Debian: libsdl2-dev, libgles-dev,
# libstb-dev). Builds ts_gl (the GL renderer and the desktop platform) into tilestack.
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

file(GLOB TS_GL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/render/gl/*.cpp)
add_library(ts_gl STATIC ${TS_GL_SOURCES} ${CMAKE_SOURCE_DIR}/engine/platform/desktop.cpp
            ${CMAKE_SOURCE_DIR}/engine/audio/sdl_audio.cpp)
target_include_directories(ts_gl PRIVATE ${TS_STB_INCLUDE})
# Pictures are decoded on worker threads.
find_package(Threads REQUIRED)
target_link_libraries(ts_gl PUBLIC ts_engine PkgConfig::TS_SDL2 PkgConfig::TS_GLES Threads::Threads)
ts_warnings(ts_gl)

target_link_libraries(tilestack PRIVATE ts_gl)
target_compile_definitions(tilestack PRIVATE TS_HAS_DESKTOP)
