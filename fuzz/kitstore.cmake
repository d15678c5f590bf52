# Loading an update package from an untrusted file image.
camvoy_add_fuzzer(kitstore_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/kitstore_fuzz.cpp
                  LINK kitstore_core)
