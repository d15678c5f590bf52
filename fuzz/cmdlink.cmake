camvoy_add_fuzzer(cmdlink_reply_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cmdlink_reply_fuzz.cpp
                  LINK cmdlink_reply)
