# Runs the tool once for a CTest test and checks what a user would see: the exit status, a pattern in
# what it printed (standard output and error together), and the files it was to write.
#   cmake -DTOOL=path -DARGS="a|b|c" -DEXIT=0 [-DOUTPUT=regex] [-DFILES="f1|f2"] [-DFILE_FIRST=path]
#         [-DCLEAN=path] [-DFOLDER=path] -P RunTool.cmake
# Lists are separated by '|', which passes through a test's command line unharmed.
# Before the run, CLEAN is removed (so every run starts from the same state), FOLDER is created, and
# FILE_FIRST is created as a small file.
string(REPLACE "|" ";" ARGS "${ARGS}")
string(REPLACE "|" ";" FILES "${FILES}")
if(DEFINED CLEAN)
  file(REMOVE_RECURSE "${CLEAN}")
endif()
if(DEFINED FOLDER)
  file(MAKE_DIRECTORY "${FOLDER}")
endif()
if(DEFINED FILE_FIRST)
  get_filename_component(folder "${FILE_FIRST}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(WRITE "${FILE_FIRST}" "not a folder\n")
endif()
execute_process(COMMAND "${TOOL}" ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT "${status}" STREQUAL "${EXIT}")
  message(FATAL_ERROR "exit status ${status}, expected ${EXIT}; the tool printed:\n${all}")
endif()
if(DEFINED OUTPUT AND NOT all MATCHES "${OUTPUT}")
  message(FATAL_ERROR "the output does not match '${OUTPUT}':\n${all}")
endif()
foreach(f IN LISTS FILES)
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "${f} was not written; the tool printed:\n${all}")
  endif()
  file(SIZE "${f}" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "${f} is empty")
  endif()
endforeach()
