# Register maps are read from description files that authors write by hand.
camvoy_add_fuzzer(regmap_file_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/regmap_file_fuzz.cpp
                  LINK camvoy_terminal)
