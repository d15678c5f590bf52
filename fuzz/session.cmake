camvoy_add_fuzzer(settings_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_fuzz.cpp
                  LINK camvoy_session)
