camvoy_add_benchmark(regmap_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/regmap_bench.cpp
                     LINK camvoy_terminal)
