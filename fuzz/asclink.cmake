camvoy_add_fuzzer(asclink_reply_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/asclink_reply_fuzz.cpp
                  LINK asclink_reply)
