# Flatfix: coefficients over a 2,000-line colour calibration, against a plain read pass and
# the same algorithm in NumPy (run when a python3 with numpy is present: Debian python3-numpy).
camvoy_add_benchmark(flatfix_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/flatfix_bench.cpp
                     LINK flatfix)

set(flatfix_numpy_python "")
find_program(flatfix_path_python NAMES python3)
foreach(candidate IN ITEMS /usr/bin/python3 ${flatfix_path_python})
  if(NOT flatfix_numpy_python AND EXISTS ${candidate})
    execute_process(COMMAND ${candidate} -c "import numpy" RESULT_VARIABLE flatfix_no_numpy
                    OUTPUT_QUIET ERROR_QUIET)
    if(flatfix_no_numpy EQUAL 0)
      set(flatfix_numpy_python ${candidate})
    endif()
  endif()
endforeach()
target_compile_definitions(flatfix_bench PRIVATE
  FLATFIX_NUMPY_PYTHON="${flatfix_numpy_python}"
  FLATFIX_NUMPY_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/flatfix_numpy.py")
