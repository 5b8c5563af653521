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
