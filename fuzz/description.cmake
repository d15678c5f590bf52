# The camera description loader reads files that users may edit.
camvoy_add_fuzzer(description_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/description_fuzz.cpp
                  LINK camvoy_description)
