# The register command language reads whatever is typed or pasted into the terminal.
camvoy_add_fuzzer(reglang_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/reglang_fuzz.cpp
                  LINK camvoy_terminal)
