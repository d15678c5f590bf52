# The manual calibration build from raw files, next to a plain read of the same files.
camvoy_add_benchmark(calibration_build_bench
                     SOURCES ${CMAKE_CURRENT_LIST_DIR}/calibration_build_bench.cpp
                     LINK camvoy_calibration)
