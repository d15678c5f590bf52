# Text pasted or imported into the terminal console, and the completion list over it.
camvoy_add_fuzzer(terminal_console_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/terminal_console_fuzz.cpp
                  LINK camvoy_terminal camvoy_ui_testing)
