# add_golden_test(<test> <data dir> <case> <status> [GUI] [MODELS <dir>...]
#                 [OUTPUTS <file>...] COMMAND <program> [<arg>...])
# Registers one end-to-end golden case run by golden.sh, which tells what is
# compared: label e2e without a display, or with GUI label gui under the X
# display. MODELS and OUTPUTS become golden.sh's GOLDEN_MODELS and
# GOLDEN_OUTPUTS; other knobs are set per case with
# set_property(TEST <test> APPEND PROPERTY ENVIRONMENT ...). An empty argument
# is kept.

# golden_quoted(<variable> <list>): the list's elements, each bracket-quoted,
# as CMake code: an unquoted list would drop its empty elements, these survive
# cmake_language(EVAL). For a function that hands its arguments on.
function(golden_quoted variable list)
  set(code "")
  foreach(arg IN LISTS list)
    string(APPEND code " [==[${arg}]==]")
  endforeach()
  set(${variable} "${code}" PARENT_SCOPE)
endfunction()

function(add_golden_test test data case status)
  cmake_parse_arguments(PARSE_ARGV 4 golden "GUI" "" "MODELS;OUTPUTS;COMMAND")
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/golden.sh)
  golden_quoted(command "${script};${data};${case};${status};${golden_COMMAND}")
  cmake_language(EVAL CODE "add_test(NAME [==[${test}]==] COMMAND sh ${command})")
  if(golden_MODELS)
    string(JOIN " " models ${golden_MODELS})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "GOLDEN_MODELS=${models}")
  endif()
  if(golden_OUTPUTS)
    string(JOIN " " outputs ${golden_OUTPUTS})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "GOLDEN_OUTPUTS=${outputs}")
  endif()
  if(golden_GUI)
    set_tests_properties(${test} PROPERTIES LABELS gui TIMEOUT 60 RESOURCE_LOCK x_display)
  else()
    set_tests_properties(${test} PROPERTIES LABELS e2e ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
  endif()
endfunction()
