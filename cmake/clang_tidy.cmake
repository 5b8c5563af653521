# clang-tidy over the program's and the tools' sources as they compile
# (-DSTACKARD_CLANG_TIDY=ON, .clang-tidy).
if(STACKARD_CLANG_TIDY)
  find_program(CLANG_TIDY NAMES clang-tidy REQUIRED)
  set(CMAKE_CXX_CLANG_TIDY ${CLANG_TIDY})
  # A changed check list checks every file again: its digest is in the flags.
  file(GLOB tidy_files ${CMAKE_SOURCE_DIR}/.clang-tidy ${CMAKE_SOURCE_DIR}/*/.clang-tidy)
  set(tidy_text "")
  foreach(f ${tidy_files})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${f})
    file(READ ${f} text)
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${f})
    string(APPEND tidy_text "${name}\n${text}")
  endforeach()
  string(MD5 tidy_checks "${tidy_text}")
  add_compile_definitions(STACKARD_TIDY_CHECKS=${tidy_checks})
endif()
