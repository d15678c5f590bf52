camvoy_add_fuzzer(binlink_reply_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/binlink_reply_fuzz.cpp
                  LINK binlink_frame)
