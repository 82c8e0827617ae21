cmake_policy(VERSION 3.25)
# Runs Doxygen over the main classes' headers and fails on its warnings: an undocumented class,
# a malformed doc comment, or an undocumented member named in REQUIRED ("|"-separated
# Class::Member). Other undocumented members, and free functions and enumerations, are left to the
# whole reference. Run by CTest with DOXYGEN, CONFIG, LOG, REQUIRED.
file(REMOVE ${LOG})
get_filename_component(dir ${LOG} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${DOXYGEN} ${CONFIG} WORKING_DIRECTORY ${dir}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${LOG})
  message(FATAL_ERROR "doxygen failed (${rc}):\n${out}\n${err}")
endif()
string(REPLACE "|" ";" REQUIRED "${REQUIRED}")
file(STRINGS ${LOG} lines REGEX "warning:")
set(faults)
set(members 0)
foreach(line IN LISTS lines)
  if(line MATCHES "warning: Member ([A-Za-z_0-9~]+).* of (class|struct) ([A-Za-z_0-9:]+) is not documented")
    math(EXPR members "${members} + 1")
    if("${CMAKE_MATCH_3}::${CMAKE_MATCH_1}" IN_LIST REQUIRED)
      list(APPEND faults "${line}")
    endif()
  elseif(line MATCHES "warning: Member .* of (namespace|file) .* is not documented")
    # Enumerations, aliases and free functions: documented in the reference where they have comments.
  else()
    list(APPEND faults "${line}")
  endif()
endforeach()
list(REMOVE_DUPLICATES faults)
if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${count} documentation faults in the main classes:\n${text}")
endif()
list(LENGTH REQUIRED required)
message(STATUS "main classes documented; ${required} main members checked; "
               "${members} other members without a comment of their own")
