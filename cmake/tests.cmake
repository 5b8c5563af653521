# The tests under CTest (-DSTACKARD_TESTS=ON, the default): one program per
# folder of tests/, the sort's order at every size, the end-to-end runs.
enable_testing()
include(GoogleTest)

# Gives the tests gtest_discover_tests listed in `list_var` these labels;
# more than one label cannot pass through its PROPERTIES, so they are set
# once the discovered tests are loaded.
function(stackard_label_discovered list_var labels)
  set(f ${CMAKE_CURRENT_BINARY_DIR}/${list_var}_labels.cmake)
  file(WRITE ${f} "if(${list_var})\n"
    "  set_tests_properties(\${${list_var}} PROPERTIES LABELS \"${labels}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${f})
endfunction()

# One test program per folder of tests/, named and labelled after it:
# tests/store/ is stackard_store_tests, label "store". Files named cups_*
# start a private print server and alsa_* play through ALSA: they make a
# program of their own with the label "cups" or "alsa" as well; every other
# test is labelled "fast" too, so `ctest -L fast` stays a matter of seconds.
set(TEST_FOLDERS ${STACKARD_LAYERS} tools)
# A test file anywhere else would build into no program: it stops the
# configure instead.
list(JOIN TEST_FOLDERS "|" folders)
file(GLOB_RECURSE all_tests CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/tests
  ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
set(stray)
foreach(t ${all_tests})
  if(NOT t MATCHES "^(${folders})/[^/]+$" AND NOT t MATCHES "^listing/sort_order/")
    list(APPEND stray tests/${t})
  endif()
endforeach()
if(stray)
  message(FATAL_ERROR "Test files belong in the folder of what they test, "
    "tests/<${folders}>/: ${stray}")
endif()
foreach(folder ${TEST_FOLDERS})
  file(GLOB sources CONFIGURE_DEPENDS tests/${folder}/*_test.cpp)
  foreach(kind fast cups alsa)
    set(TESTS_${kind})
  endforeach()
  foreach(src ${sources})
    get_filename_component(name ${src} NAME)
    if(name MATCHES "^(cups|alsa)_")
      list(APPEND TESTS_${CMAKE_MATCH_1} ${src})
    else()
      list(APPEND TESTS_fast ${src})
    endif()
  endforeach()
  foreach(kind fast cups alsa)
    if(NOT TESTS_${kind})
      continue()
    endif()
    set(target stackard_${folder}_tests)
    if(NOT kind STREQUAL "fast")
      set(target stackard_${folder}_${kind}_tests)
    endif()
    add_executable(${target} ${TESTS_${kind}})
    # The spooler tests inspect the queues with libcups of their own; the
    # companion tests run the commands.
    target_link_libraries(${target} PRIVATE stackard_test_support
      stackard_companion Cups::Cups GTest::gtest GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
      STACKARD_BINARY_DIR="${CMAKE_BINARY_DIR}"
      STACKARD_CMAKE="${CMAKE_COMMAND}"
      STACKARD_EXPORT="$<TARGET_FILE:stackard-export>"
      STACKARD_IMPORT="$<TARGET_FILE:stackard-import>"
      STACKARD_SUMMARY="$<TARGET_FILE:stackard-summary>")
    add_dependencies(${target} ${COMPANION_COMMANDS})
    stackard_test_code(${target})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_LIST ${target})
    stackard_label_discovered(${target} "${folder};${kind}")
  endforeach()
endforeach()

# The ALSA tests run the speaker in a helper program, one process for each
# device configuration (ALSA reads its configuration once per process).
add_executable(stackard_alsa_child tests/platform/alsa_speaker_child.cpp)
target_link_libraries(stackard_alsa_child PRIVATE stackard_test_support)
target_compile_definitions(stackard_platform_alsa_tests PRIVATE
  STACKARD_ALSA_CHILD="$<TARGET_FILE:stackard_alsa_child>")
add_dependencies(stackard_platform_alsa_tests stackard_alsa_child)
stackard_test_code(stackard_alsa_child)

# The sort's order at every listing size against the plain sort: optimised
# and without the sanitizers, or it alone would take many minutes.
file(GLOB SORT_ORDER_SOURCES CONFIGURE_DEPENDS tests/listing/sort_order/*.cpp)
add_executable(stackard_sort_order_tests ${SORT_ORDER_SOURCES} src/store/shell_sort.cpp)
target_include_directories(stackard_sort_order_tests PRIVATE src)
set_property(TARGET stackard_sort_order_tests PROPERTY COMPILE_OPTIONS -O2 -Wall -Wextra)
set_property(TARGET stackard_sort_order_tests PROPERTY LINK_OPTIONS "")
target_link_libraries(stackard_sort_order_tests PRIVATE GTest::gtest GTest::gtest_main)
# Seconds, not the fast set's fraction of one.
gtest_discover_tests(stackard_sort_order_tests DISCOVERY_TIMEOUT 60
  TEST_LIST stackard_sort_order_tests)
stackard_label_discovered(stackard_sort_order_tests "listing;slow")

include(cmake/browser_tests.cmake)

file(GLOB E2E_SOURCES CONFIGURE_DEPENDS e2e/*.cpp)
if(E2E_SOURCES)
  pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
  # The in-process application (TestApp) gives the screens to compare with.
  add_executable(stackard_e2e ${E2E_SOURCES})
  target_link_libraries(stackard_e2e PRIVATE stackard_test_support Cups::Cups PkgConfig::VTERM
    GTest::gtest GTest::gtest_main)
  target_compile_definitions(stackard_e2e PRIVATE
    STACKARD_BINARY="$<TARGET_FILE:stackard>"
    STACKARD_IMPORT="$<TARGET_FILE:stackard-import>"
    STACKARD_EXPORT="$<TARGET_FILE:stackard-export>"
    STACKARD_SUMMARY="$<TARGET_FILE:stackard-summary>"
    STACKARD_VERSION="${STACKARD_VERSION}"
    STACKARD_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(stackard_e2e stackard ${COMPANION_COMMANDS} man_pages)
  stackard_test_code(stackard_e2e)
  # Runs whose name says Sound play through ALSA too.
  gtest_discover_tests(stackard_e2e DISCOVERY_TIMEOUT 60 TEST_FILTER "-*Sound*"
    PROPERTIES LABELS e2e)
  gtest_discover_tests(stackard_e2e DISCOVERY_TIMEOUT 60 TEST_FILTER "*Sound*"
    TEST_LIST stackard_e2e_sound_tests)
  stackard_label_discovered(stackard_e2e_sound_tests "e2e;alsa")
endif()
