# Installs the build into a temporary prefix, moves the prefix (the package must not depend on
# where it was installed), then configures, builds and runs each installed example as an outside
# project with find_package(VexPlot). Run by CTest with BUILD_DIR, WORK_DIR, CONFIG, CXX, DOCDIR.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${out}\n${err}")
  endif()
  set(LAST_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(staged ${WORK_DIR}/staged)
set(prefix ${WORK_DIR}/prefix)
if(CONFIG)
  set(config_arg --config ${CONFIG})
endif()
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${staged} ${config_arg})
file(RENAME ${staged} ${prefix})

foreach(file lib/libVex4C.so.4 include/vexplot/chart/Chart.h include/vexplot/qt/VexChartWidget.h
             include/vexplot/Vex4CExport.h include/vexplot/VexQtExport.h
             lib/cmake/VexPlot/VexPlotConfig.cmake lib/pkgconfig/vexplot.pc bin/vexplot)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the installed tree lacks ${file}")
  endif()
endforeach()
# Everything the package puts under include/ sits in include/vexplot/, so that its folder names
# (chart/, engine/, ...) cannot collide with a program's own.
file(GLOB top_level RELATIVE ${prefix}/include ${prefix}/include/*)
if(NOT top_level STREQUAL "vexplot")
  message(FATAL_ERROR "include/ holds ${top_level}; expected only vexplot")
endif()
file(GLOB_RECURSE private_headers ${prefix}/include/*_p.h)
if(private_headers)
  message(FATAL_ERROR "private headers were installed: ${private_headers}")
endif()

# One example: configure, build, run; Expect lists files the run must write.
function(example name target)
  cmake_parse_arguments(E "" "" "ARGS;EXPECT;OUTPUT" ${ARGN})
  set(bin ${WORK_DIR}/build-${name})
  run(${CMAKE_COMMAND} -S ${prefix}/${DOCDIR}/examples/${name} -B ${bin} -G Ninja
      -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix})
  run(${CMAKE_COMMAND} --build ${bin})
  run(${bin}/${target} ${E_ARGS})
  foreach(f IN LISTS E_EXPECT)
    if(NOT EXISTS ${f})
      message(FATAL_ERROR "${name} did not write ${f}:\n${LAST_OUTPUT}")
    endif()
    file(SIZE ${f} size)
    if(size LESS 500)
      message(FATAL_ERROR "${name} wrote only ${size} bytes into ${f}")
    endif()
  endforeach()
  if(E_OUTPUT AND NOT LAST_OUTPUT MATCHES "${E_OUTPUT}")
    message(FATAL_ERROR "${name} printed '${LAST_OUTPUT}', expected '${E_OUTPUT}'")
  endif()
  message(STATUS "${name}: ${LAST_OUTPUT}")
endfunction()

set(out ${WORK_DIR}/pictures)
file(MAKE_DIRECTORY ${out})
example(export export_charts ARGS ${out}
  EXPECT ${out}/pie-3d.png ${out}/pie-3d.svg ${out}/pie-3d.pdf ${out}/bars.png ${out}/bars.svg ${out}/bars.pdf)
example(functions function_series ARGS ${out}/functions.png EXPECT ${out}/functions.png
  OUTPUT "90 daily points, [1-9][0-9]* averages")
# The window runs offscreen for a moment, receives points from its timer, and quits.
example(live-line live_line ARGS --quit-after 600 OUTPUT "[1-9][0-9]* points shown")
