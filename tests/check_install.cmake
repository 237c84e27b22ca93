# cmake --install BUILD into an empty folder, then the installed vartel-host and BUILD's own
# run examples/example.vscript: the installed one must use the installed host library, module
# and res/, and print the same.
#   cmake -DBUILD=DIR -DSOURCE=DIR -P check_install.cmake
set(dir ${BUILD}/install-check)
set(prefix ${dir}/prefix)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir}/installed ${dir}/built)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()
foreach(file vartel-host vartel.so libvartelhost.so res/VARTEL_cities.txt res/VARTEL_init.out
             res/vartel.png res/vartelsweep.tif res/description/vartelsweep.json
             res/strings/description/vartelsweep.json)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The host library that the installed program loads is the installed one.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_TRACE_LOADED_OBJECTS=1 ${prefix}/vartel-host
  OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
string(REGEX MATCH "libvartelhost.so => [^ ]*" library "${libraries}")
if(NOT library STREQUAL "libvartelhost.so => ${prefix}/libvartelhost.so")
  message(FATAL_ERROR "the installed vartel-host loads another host library:\n${libraries}")
endif()

foreach(which installed built)
  if(which STREQUAL "installed")
    set(program ${prefix}/vartel-host)
  else()
    set(program ${BUILD}/vartel-host)
  endif()
  execute_process(COMMAND ${program} --writable ${dir}/${which}-writable --document ${dir}/${which}/example.json
                          --script examples/example.vscript
    WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status OUTPUT_VARIABLE printed_${which} ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${which} vartel-host failed (${status}):\n${printed_${which}}${err}")
  endif()
  if(NOT EXISTS ${dir}/${which}/example.json)
    message(FATAL_ERROR "${which} vartel-host saved no document")
  endif()
endforeach()
if(NOT printed_installed MATCHES "\nobjects:\n  \"")
  message(FATAL_ERROR "the installed vartel-host built no scene:\n${printed_installed}")
endif()
if(NOT printed_installed STREQUAL printed_built)
  message(FATAL_ERROR "the installed vartel-host printed\n${printed_installed}\nthe built one\n${printed_built}")
endif()
file(REMOVE_RECURSE ${dir})
