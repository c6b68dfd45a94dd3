# One bake of the art baker for a whole test run: the pictures into OUT/a and the catalogue it
# writes into OUT/art_catalogue.cpp, read by every ArtbakeTest case.
#   cmake -DARTBAKE=<artbake> -DOUT=<folder> -P artbake_run.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${ARTBAKE} ${OUT}/a --catalogue ${OUT}/art_catalogue.cpp
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "artbake failed (${rc})")
endif()
