# Fails when a tracked C++ source drifts from .clang-format (run by ctest as source_format).
#   cmake -DSOURCE_DIR=<repo> -DCLANG_FORMAT=<clang-format> -P check_format.cmake
# The level table is left out: levelgen writes it, and its own test checks it byte for byte.
find_program(GIT git REQUIRED)
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} ls-files -- *.cpp *.h
                OUTPUT_VARIABLE files RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}")
endif()
string(REPLACE "\n" ";" files "${files}")
list(REMOVE_ITEM files game/levels/level_tables.cpp)
list(LENGTH files count)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a source drifts from .clang-format (above); run: clang-format -i <file>")
endif()
message(STATUS "${count} sources match .clang-format")
