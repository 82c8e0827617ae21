# Checks what a shared library exports: the public API that programs link against, and none of
# the internals, whose symbols are hidden. Run by CTest with NM, LIBRARY, and EXPORTED and HIDDEN,
# each a list of regular expressions separated by "|", matched against the demangled dynamic
# symbol table, one line a symbol ("<address> <type> <name>"): an EXPORTED pattern matches a whole
# name, a HIDDEN one its beginning.
execute_process(COMMAND ${NM} -DC --defined-only ${LIBRARY}
  RESULT_VARIABLE rc OUTPUT_VARIABLE table ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY} (${rc}): ${err}")
endif()
string(REGEX MATCHALL "\n" lines "${table}")
list(LENGTH lines count)
get_filename_component(name ${LIBRARY} NAME)
string(REPLACE "|" ";" EXPORTED "${EXPORTED}")
string(REPLACE "|" ";" HIDDEN "${HIDDEN}")
set(faults)
set(table "\n${table}")
foreach(pattern IN LISTS EXPORTED)
  if(NOT table MATCHES "\n[0-9a-f]+ [A-Za-z] ${pattern}\n")
    list(APPEND faults "does not export ${pattern}")
  endif()
endforeach()
foreach(pattern IN LISTS HIDDEN)
  if(table MATCHES "\n[0-9a-f]+ [A-Za-z] (${pattern}[^\n]*)")
    list(APPEND faults "exports the internal ${CMAKE_MATCH_1}")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${name} (${count} exported symbols):\n  ${text}")
endif()
message(STATUS "${name}: ${count} exported symbols")
