# Shared helpers for the project's targets: warnings, exported libraries, test executables.

# Warnings in our own code only; third-party headers come in as system includes. They are
# errors where the project's presets and CI ask for it (CAMVOY_WERROR), never in a packager's
# plain build, where a newer compiler's new warning must not stop the build.
function(camvoy_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(CAMVOY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A shared library with a plain exported API. Everything not matching the EXPORTS globs is
# made local by a generated version script, so template instantiations and the internal
# support library never leak into the dynamic symbol table.
#   camvoy_add_library(portway EXPORTS "SC_*" SOURCES ... [CXX_EXPORTS "CKitstoreMng*" ...])
function(camvoy_add_library name)
  cmake_parse_arguments(ARG "" "" "EXPORTS;CXX_EXPORTS;SOURCES;LINK" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  camvoy_warnings(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PRIVATE camvoy_support ${ARG_LINK})
  set(script "{\n  global:\n")
  foreach(pattern IN LISTS ARG_EXPORTS)
    string(APPEND script "    ${pattern};\n")
  endforeach()
  if(ARG_CXX_EXPORTS)
    string(APPEND script "    extern \"C++\" {\n")
    foreach(pattern IN LISTS ARG_CXX_EXPORTS)
      string(APPEND script "      ${pattern};\n")
    endforeach()
    string(APPEND script "    };\n")
  endif()
  string(APPEND script "  local: *;\n};\n")
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(WRITE ${map} "${script}")
  target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
  # clang leaves the sanitizer runtime out of shared libraries, so their references to it
  # stay open until the executable links; only the plain builds insist on closed libraries.
  if(NOT CAMVOY_FUZZ)
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  endif()
  set_target_properties(${name} PROPERTIES LINK_DEPENDS ${map})
  # Each library's exported symbols are checked against its own prefixes.
  add_test(NAME ${name}.exports
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-exports.sh $<TARGET_FILE:${name}>
                   ${ARG_EXPORTS} ${ARG_CXX_EXPORTS})
endfunction()

# One GoogleTest executable per module, discovered by ctest.
#   camvoy_add_test(portway_tests SOURCES ... LINK portway [INCLUDES dir...]
#                   [DEFINITIONS NAME=value...] [DEPENDS target...])
function(camvoy_add_test name)
  if(NOT CAMVOY_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;INCLUDES;DEFINITIONS;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  camvoy_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  target_compile_definitions(${name} PRIVATE
    CAMVOY_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    CAMVOY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    CAMVOY_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
