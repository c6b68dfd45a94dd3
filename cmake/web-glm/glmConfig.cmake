# glm for the web build. glm is header-only, so Emscripten can use the build machine's copy, but
# not through the machine's /usr/include: that would put the host's C library headers in front of
# Emscripten's own. The headers are reached through a folder of the build tree that holds only a
# link to them. The web preset points glm_DIR here.
find_path(TS_HOST_GLM_INCLUDE glm/glm.hpp
  PATHS /usr/include /usr/local/include
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TS_HOST_GLM_INCLUDE)
  set(glm_FOUND FALSE)
  set(glm_NOT_FOUND_MESSAGE "glm headers not found (install libglm-dev)")
  return()
endif()

set(_ts_glm_dir ${CMAKE_BINARY_DIR}/host-glm)
if(NOT EXISTS ${_ts_glm_dir}/glm/glm.hpp)
  file(MAKE_DIRECTORY ${_ts_glm_dir})
  file(CREATE_LINK ${TS_HOST_GLM_INCLUDE}/glm ${_ts_glm_dir}/glm SYMBOLIC)
endif()

if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_ts_glm_dir})
endif()
set(glm_FOUND TRUE)
