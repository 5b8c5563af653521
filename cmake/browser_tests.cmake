# The collection's web page in a real browser: Debian's chromium, headless,
# driven by chromium-driver through python3-selenium (the system's python3,
# where Debian installs selenium). The page, its screenshots and the cards
# behind them stay in browser/ of the build tree.
add_executable(page_oracle tests/tools/browser/page_oracle.cpp)
target_link_libraries(page_oracle PRIVATE stackard_core stackard_companion)
find_program(STACKARD_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(STACKARD_SYSTEM_PYTHON)
  add_test(NAME browser_page
    COMMAND ${STACKARD_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tests/tools/browser/page_test.py
      --export $<TARGET_FILE:stackard-export> --import $<TARGET_FILE:stackard-import>
      --summary $<TARGET_FILE:stackard-summary> --oracle $<TARGET_FILE:page_oracle>
      --out ${CMAKE_BINARY_DIR}/browser)
  # The longest test: started first, not left to run alone at the end.
  set_tests_properties(browser_page PROPERTIES LABELS "tools;browser" TIMEOUT 240 COST 1000)
endif()
