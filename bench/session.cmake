camvoy_add_benchmark(connect_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/connect_bench.cpp
                     LINK camvoy_shell camvoy_session camvoy_ui_testing camsim_testing asclink)
# The family rows find their drivers through the shipped description files.
target_compile_definitions(connect_bench PRIVATE CAMVOY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
