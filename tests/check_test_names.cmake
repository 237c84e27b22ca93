# Every test that ctest lists in BUILD has a name of letters, digits and "_./" only, and no
# parameterised case is known by its place alone ("/0"): such names, or the parameter bytes
# ctest can append, change from build to build.
#   cmake -DCTEST=ctest -DBUILD=DIR -P check_test_names.cmake
execute_process(COMMAND ${CTEST} -N WORKING_DIRECTORY ${BUILD}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed: ${status}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" tests "${listing}")
list(LENGTH tests count)
if(count EQUAL 0)
  message(FATAL_ERROR "ctest -N lists no test:\n${listing}")
endif()
set(bad "")
foreach(test IN LISTS tests)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${test}")
  if(NOT name MATCHES "^[A-Za-z0-9_./]+$" OR name MATCHES "/[0-9]+$")
    string(APPEND bad "  ${name}\n")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "test names with other characters or numbered cases:\n${bad}")
endif()
message(STATUS "${count} test names, each readable")
