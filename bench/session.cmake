camvoy_add_benchmark(connect_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/connect_bench.cpp
                     LINK camvoy_session camvoy_families camvoy_ui_testing camsim_testing asclink)
