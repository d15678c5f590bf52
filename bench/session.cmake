camvoy_add_benchmark(connect_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/connect_bench.cpp
                     LINK camvoy_shell camvoy_session camvoy_ui_testing camsim_testing asclink)
