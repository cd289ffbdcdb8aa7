# Helpers shared by every folder's CMakeLists.txt.
include(GoogleTest)

# Precompiled headers: Qt, the standard library and the store's headers, which most translation units
# read. Two are built, one for the libraries (position-independent code) and one for the test programs
# (position-independent executables, GoogleTest), and every library and test program reuses one of them.
# A unit that leaves out an include it needs still compiles with them; configure with
# -DTVP_PRECOMPILED_HEADERS=OFF to find it.
option(TVP_PRECOMPILED_HEADERS "Reuse precompiled Qt, standard library and store headers" ON)
set(tvp_pch_headers <QString> <QStringList> <QHash> <QObject> <QPointer> <QWidget> <QDialog> <QLineEdit> <QLabel>
    <QPushButton> <QApplication> <QFile> <functional> <memory> <vector> <map> <algorithm> <optional>
    [["runtime/values/Text.h"]] [["runtime/values/Value.h"]] [["runtime/store/Error.h"]]
    [["runtime/store/Record.h"]] [["runtime/store/Table.h"]] [["runtime/store/Cursor.h"]])
if(TVP_PRECOMPILED_HEADERS)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/library.cpp CONTENT "// Builds the libraries' precompiled header.\n")
  add_library(tvp_pch_library STATIC ${CMAKE_BINARY_DIR}/pch/library.cpp)
  # A precompiled header is refused where a macro it was built with is not defined: Qt's module macros
  # (QT_GUI_LIB, ...) differ between the libraries, so theirs is built with Qt Core's alone.
  target_link_libraries(tvp_pch_library PRIVATE Qt6::Core SQLite::SQLite3)
  target_include_directories(tvp_pch_library PRIVATE ${CMAKE_SOURCE_DIR}
                             $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  target_precompile_headers(tvp_pch_library PRIVATE ${tvp_pch_headers})
  # Every test program has Qt Widgets; Qt Test is left out, since it defines its build folder per program.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/test.cpp CONTENT "int main() { return 0; }\n")
  add_executable(tvp_pch_test ${CMAKE_BINARY_DIR}/pch/test.cpp)
  target_link_libraries(tvp_pch_test PRIVATE Qt6::Widgets SQLite::SQLite3 GTest::gtest)
  target_include_directories(tvp_pch_test PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(tvp_pch_test PRIVATE -Wno-dangling-else)
  target_precompile_headers(tvp_pch_test PRIVATE ${tvp_pch_headers} <gtest/gtest.h>)
  set_target_properties(tvp_pch_library tvp_pch_test PROPERTIES AUTOMOC OFF)
  set_target_properties(tvp_pch_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
endif()

# tvp_reuse_pch(<target> library|test)
function(tvp_reuse_pch target kind)
  if(TVP_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM tvp_pch_${kind})
  endif()
endfunction()

# tvp_folder(<target> [DEPS ...] [TEST_DEPS ...] [SUBDIRS ...])
# The library of one folder: every .cpp in the folder (and in the listed SUBDIRS) goes into the library
# <target>, static unless TVP_LIBRARY_TYPE says otherwise; a folder without sources yet gives an interface
# library. Every .cpp under tests/
# goes into the test executable <target>_tests, run headless through ctest. The source root is on the
# include path, so code includes "runtime/ini/IniFile.h", "foundation/Tables.h" and so on.
function(tvp_folder target)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;SUBDIRS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    if(NOT TVP_LIBRARY_TYPE)
      set(TVP_LIBRARY_TYPE STATIC)
    endif()
    add_library(${target} ${TVP_LIBRARY_TYPE} ${sources} ${headers})
    tvp_reuse_pch(${target} library)
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()

  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(test_sources)
    tvp_test(${target}_tests SOURCES ${test_sources} DEPS ${target} ${ARG_TEST_DEPS})
  endif()
endfunction()

# How long one test may run under ctest. A build with the sanitizers runs the jobs over many records
# several times slower and sets more (scripts/test-sanitized.sh).
set(TVP_TEST_TIMEOUT 300 CACHE STRING "Seconds one test may run under ctest")

# tvp_test(<target> SOURCES ... [DEPS ...])
# A GoogleTest executable; windows run headless on the offscreen platform. Fixtures under the folder's
# tests/data are reachable through TVP_TEST_DATA, the built programs through TVP_BIN_DIR.
function(tvp_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  tvp_reuse_pch(${target} test)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} tvp_testsupport GTest::gtest GTest::gmock)
  # EXPECT_* inside an unbraced if/else is idiomatic in table tests.
  target_compile_options(${target} PRIVATE -Wno-dangling-else)
  target_compile_definitions(${target} PRIVATE
    TVP_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    TVP_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${TVP_TEST_TIMEOUT})
endfunction()

# tvp_benchmark(<target> SOURCES ... [DEPS ...])
function(tvp_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
