# The family drivers read the camera's state answers.
camvoy_add_fuzzer(family_status_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/family_status_fuzz.cpp
                  LINK camvoy_families camvoy_ui_testing camsim_testing asclink)
target_compile_definitions(family_status_fuzz PRIVATE CAMVOY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# The OVRINA X4 coefficient block answers.
camvoy_add_fuzzer(ovrina_x4_blocks_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ovrina_x4_blocks_fuzz.cpp
                  LINK camvoy_families)
# The DORVIK driver reads typed lines, identity bytes and state replies.
camvoy_add_fuzzer(dorvik_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dorvik_fuzz.cpp
                  LINK camvoy_families camvoy_ui_testing camsim_testing cmdlink)
# The OVRINA SX2 calibration status, coefficient block and base pair answers.
camvoy_add_fuzzer(ovrina_sx2_answers_fuzz
                  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ovrina_sx2_answers_fuzz.cpp LINK camvoy_families)
# The PYRAL look-up-table files.
camvoy_add_fuzzer(pyral_lut_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pyral_lut_fuzz.cpp
                  LINK camvoy_families)
