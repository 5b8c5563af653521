# The libFuzzer targets of fuzz/ (-DSTACKARD_FUZZ=ON, clang).
# Each target runs as a test for a bounded number of inputs, from its seed
# corpus; what it finds new goes to the build tree, not the sources.
# Longer: build/fuzz_records -max_total_time=600 build/fuzz-corpus/records fuzz/corpus/records
file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS fuzz/*_fuzz.cpp)
foreach(src ${FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" corpus ${name})
  add_executable(fuzz_${corpus} ${src})
  target_link_libraries(fuzz_${corpus} PRIVATE stackard_core stackard_companion)
  target_link_options(fuzz_${corpus} PRIVATE -fsanitize=fuzzer)
  if(STACKARD_TESTS)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-corpus/${corpus})
    add_test(NAME fuzz_${corpus}
      COMMAND fuzz_${corpus} -runs=20000 -max_len=4096
        ${CMAKE_BINARY_DIR}/fuzz-corpus/${corpus} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${corpus})
    # The data file target syncs what it writes: on a tmpfs that costs nothing.
    if(IS_DIRECTORY /dev/shm)
      set_tests_properties(fuzz_${corpus} PROPERTIES ENVIRONMENT TMPDIR=/dev/shm)
    endif()
    set_tests_properties(fuzz_${corpus} PROPERTIES LABELS fuzz)
  endif()
endforeach()
