# Runs levelgen into FRESH and fails unless the result equals COMMITTED byte for byte.
execute_process(COMMAND ${LEVELGEN} ${FRESH} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "levelgen failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FRESH} ${COMMITTED} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what levelgen writes now; run: levelgen ${COMMITTED}")
endif()
