camvoy_add_benchmark(portway_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/portway_bench.cpp
                     LINK portway)
