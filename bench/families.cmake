# Building the description catalogue, against reading the same files' bytes.
camvoy_add_benchmark(catalogue_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/catalogue_bench.cpp
                     LINK camvoy_description)
