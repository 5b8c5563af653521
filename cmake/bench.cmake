# The benchmarks of bench/ (-DSTACKARD_BENCH=ON) and the card-file generator.
find_package(benchmark REQUIRED)
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS bench/*.cpp)
foreach(src ${BENCH_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE stackard_test_support stackard_companion benchmark::benchmark)
  stackard_test_code(${name})
endforeach()
# The benchmark table (bench/run): the library against SQLite and
# std::stable_sort, and the real binary in a pseudo-terminal against a
# minimal ncursesw program.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(BENCH_VTERM REQUIRED IMPORTED_TARGET vterm)
add_executable(minimal_curses bench/table/minimal_curses.cpp)
target_link_libraries(minimal_curses PRIVATE PkgConfig::NCURSESW)
file(GLOB TABLE_SOURCES CONFIGURE_DEPENDS bench/table/*.cpp)
list(FILTER TABLE_SOURCES EXCLUDE REGEX ".*/minimal_curses\\.cpp$")
add_executable(stackard_bench ${TABLE_SOURCES})
target_include_directories(stackard_bench PRIVATE bench)
target_link_libraries(stackard_bench PRIVATE stackard_test_support stackard_companion
  PkgConfig::SQLITE3 PkgConfig::BENCH_VTERM)
target_compile_definitions(stackard_bench PRIVATE
  STACKARD_BINARY="$<TARGET_FILE:stackard>"
  MINIMAL_CURSES_BINARY="$<TARGET_FILE:minimal_curses>"
  STACKARD_EXPORT="$<TARGET_FILE:stackard-export>"
  STACKARD_IMPORT_BINARY="$<TARGET_FILE:stackard-import>"
  STACKARD_SUMMARY_BINARY="$<TARGET_FILE:stackard-summary>"
  STACKARD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(stackard_bench stackard minimal_curses stackard-export stackard-import
  stackard-summary)
stackard_test_code(stackard_bench)
# The card-file generator for trying the program by hand.
add_executable(make_cards tools/make_cards.cpp)
target_link_libraries(make_cards PRIVATE stackard_test_cards)
