# Building the description catalogue, against reading the same files' bytes.
camvoy_add_benchmark(catalogue_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/catalogue_bench.cpp
                     LINK camvoy_description)

# Coefficient transfers of the OVRINA SX2 driver at 115200 baud, next to their wire time.
camvoy_add_benchmark(ovrina_sx2_transfer_bench
                     SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ovrina_sx2_transfer_bench.cpp
                     LINK camvoy_families camvoy_ui_testing camsim_testing asclink)
target_compile_definitions(ovrina_sx2_transfer_bench PRIVATE CAMVOY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
