# The formula evaluator reads conversion formulas from description files.
camvoy_add_fuzzer(formula_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/formula_fuzz.cpp
                  LINK camvoy_controls)
