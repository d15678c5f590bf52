# Flatfix: records and raw image bytes into CP_FFC.
camvoy_add_fuzzer(flatfix_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/flatfix_fuzz.cpp LINK flatfix_core)
