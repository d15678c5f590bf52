# The calibration page reads coefficient text files.
camvoy_add_fuzzer(coefficient_file_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/coefficient_file_fuzz.cpp
                  LINK camvoy_calibration)
