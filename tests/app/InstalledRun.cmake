# Installs the build tree BUILD into a fresh PREFIX and runs the installed binary (PREFIX/BIN/kranix)
# from WORK without --data-dir, printing its output for the test to match.
file(REMOVE_RECURSE ${PREFIX})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${out}${err}")
endif()
execute_process(COMMAND ${PREFIX}/${BIN}/kranix --persistent-dir ${WORK}/persistent run --seconds 3
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed kranix failed (${rc})")
endif()
