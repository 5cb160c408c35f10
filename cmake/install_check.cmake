# Run by the Install.ProgramFindsItsDataUnderThePrefix test: installs the
# build into a scratch prefix and runs the installed program there, so it has
# to find its data in ../share/prankhouse rather than the build tree.
# Expects BUILD_DIR, PREFIX and SCENARIO.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${PREFIX} failed (${rc})")
endif()
foreach(args "--check-scenes" "--store;:memory:;--scenario;${SCENARIO}")
  execute_process(COMMAND "${PREFIX}/bin/prankhouse" --headless ${args}
                  WORKING_DIRECTORY "${PREFIX}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "installed prankhouse --headless ${args} exited ${rc}:\n${out}\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
