# The terminal console holding a long session: appending one more entry and switching the
# display mask, in the model alone and with the Qt console widget drawing it.
camvoy_add_benchmark(terminal_console_bench
                     SOURCES ${CMAKE_CURRENT_LIST_DIR}/terminal_console_bench.cpp
                     LINK camvoy_terminal camvoy_ui_testing)
if(CAMVOY_GUI)
  camvoy_add_benchmark(terminal_widget_bench
                       SOURCES ${CMAKE_CURRENT_LIST_DIR}/terminal_widget_bench.cpp
                       LINK camvoy_qt camvoy_ui_testing)
endif()
