# Helpers shared by every folder's CMakeLists.txt.
include(GoogleTest)

# tvp_folder(<target> [DEPS ...] [TEST_DEPS ...] [SUBDIRS ...])
# The library of one folder: every .cpp in the folder (and in the listed SUBDIRS) goes into the static
# library <target>; a folder without sources yet gives an interface library. Every .cpp under tests/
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
    add_library(${target} STATIC ${sources} ${headers})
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

# tvp_test(<target> SOURCES ... [DEPS ...])
# A GoogleTest executable; windows run headless on the offscreen platform. Fixtures under the folder's
# tests/data are reachable through TVP_TEST_DATA, the built programs through TVP_BIN_DIR.
function(tvp_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} tvp_testsupport GTest::gtest GTest::gmock)
  # EXPECT_* inside an unbraced if/else is idiomatic in table tests.
  target_compile_options(${target} PRIVATE -Wno-dangling-else)
  target_compile_definitions(${target} PRIVATE
    TVP_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    TVP_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# tvp_benchmark(<target> SOURCES ... [DEPS ...])
function(tvp_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
