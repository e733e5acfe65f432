# Included by the test scripts that run under cmake -P: require_inputs(NAME...) ends the script
# with one clear message for the first -D NAME=... its caller did not give.
function(require_inputs)
  foreach(input IN LISTS ARGN)
    if(NOT DEFINED ${input})
      get_filename_component(script "${CMAKE_SCRIPT_MODE_FILE}" NAME)
      message(FATAL_ERROR "${script}: -D ${input}=... is missing")
    endif()
  endforeach()
endfunction()
