# The generated cards, on the data store alone, so the card-file tool can
# use them too.
add_library(stackard_test_cards STATIC tests/support/cards.cpp)
target_include_directories(stackard_test_cards PUBLIC tests)
target_link_libraries(stackard_test_cards PUBLIC stackard_store)

# The test doubles and helpers the tests and benchmarks share; the screen
# goldens report through GoogleTest.
find_package(GTest REQUIRED)
file(GLOB TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
list(FILTER TEST_SUPPORT_SOURCES EXCLUDE REGEX ".*/support/cards\\.cpp$")
add_library(stackard_test_support STATIC ${TEST_SUPPORT_SOURCES})
target_include_directories(stackard_test_support PUBLIC tests)
target_link_libraries(stackard_test_support PUBLIC stackard_core stackard_test_cards
  GTest::gtest)
target_compile_definitions(stackard_test_support PUBLIC
  STACKARD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# Every test file parses GoogleTest and much of the standard library: they
# are parsed once, into a header the test programs precompile together
# (stackard_test_code). clang-tidy cannot read GCC's precompiled headers, so
# a build that checks the tests parses them in each file instead.
set(STACKARD_TEST_PCH <gtest/gtest.h> <algorithm> <array> <chrono> <cstdint>
  <cstdio> <cstring> <filesystem> <fstream> <functional> <map> <memory>
  <optional> <sstream> <string> <string_view> <utility> <vector>)
if(NOT STACKARD_CLANG_TIDY_TESTS)
  target_precompile_headers(stackard_test_support PRIVATE ${STACKARD_TEST_PCH})
endif()

# The test code itself: the precompiled header, and line tables alone for
# its debug information (enough for the sanitizers' reports and a backtrace)
# where the build type asks for it: the program's own code keeps its full
# debug information; the test programs' took most of the build's time.
function(stackard_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  if(NOT STACKARD_CLANG_TIDY_TESTS)
    if(NOT target STREQUAL "stackard_test_support")
      target_precompile_headers(${target} REUSE_FROM stackard_test_support)
    endif()
    # Precompiled, the standard headers lose their shelter as system headers
    # from GCC 12's optimiser's false reports on std::string's own copies
    # (bounds, overflow); the sanitizer build checks the test code's bounds
    # as it runs.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE
        "$<$<NOT:$<CONFIG:Debug>>:-Wno-array-bounds;-Wno-stringop-overflow>")
    endif()
  endif()
endfunction()
stackard_test_code(stackard_test_support)
