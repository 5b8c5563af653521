# The collection's web page in real browsers, driven through python3-selenium
# (the system's python3, where Debian installs selenium): Debian's chromium,
# headless, through chromium-driver; WebKitGTK through webkit2gtk-driver on a
# virtual display (Xvfb); Firefox ESR through its own remote protocol. Each
# engine is a test of its own, so that they run side by side; the page, its
# screenshots and the cards behind them stay in browser/ of the build tree
# (browser/webkit/ and browser/firefox/ for the other two).
set(STACKARD_BROWSER_ENGINES "chromium;webkit;firefox" CACHE STRING
  "The browsers the web page is tested in (chromium, webkit, firefox)")
option(STACKARD_BROWSER_HEAVY "Print the 9999-card page in the browser test" ON)
set(heavy)
if(NOT STACKARD_BROWSER_HEAVY)
  set(heavy --lean)
endif()
add_executable(page_oracle tests/tools/browser/page_oracle.cpp)
target_link_libraries(page_oracle PRIVATE stackard_core stackard_companion)
find_program(STACKARD_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(STACKARD_SYSTEM_PYTHON)
  foreach(engine IN LISTS STACKARD_BROWSER_ENGINES)
    if(engine STREQUAL "chromium")
      set(name browser_page)
      # The longest test: started first, not left to run alone at the end.
      set(cost 1000)
    else()
      set(name browser_page_${engine})
      set(cost 900)
    endif()
    add_test(NAME ${name}
      COMMAND ${STACKARD_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tests/tools/browser/page_test.py
        --export $<TARGET_FILE:stackard-export> --import $<TARGET_FILE:stackard-import>
        --summary $<TARGET_FILE:stackard-summary> --oracle $<TARGET_FILE:page_oracle>
        --out ${CMAKE_BINARY_DIR}/browser --engine ${engine} ${heavy})
    # An engine missing from the machine skips its test (status 77).
    set_tests_properties(${name} PROPERTIES LABELS "tools;browser" TIMEOUT 480 COST ${cost}
      SKIP_RETURN_CODE 77)
  endforeach()
endif()

# The page's script a function at a time, in node (Debian's nodejs): fast.
# Without node these tests fail, naming it, rather than being left out.
find_program(STACKARD_NODE NAMES node nodejs)
if(NOT STACKARD_NODE)
  set(STACKARD_NODE node)
endif()
# The want list's runs against the text sheet's (tools/companion/want_sheet.h).
add_executable(want_runs_answers tests/tools/page/want_runs_answers.cpp)
target_link_libraries(want_runs_answers PRIVATE stackard_companion)
add_test(NAME page_script_print
  COMMAND ${STACKARD_NODE} ${CMAKE_SOURCE_DIR}/tests/tools/page/print_test.js
    ${CMAKE_SOURCE_DIR}/tools/companion/page/print.js $<TARGET_FILE:want_runs_answers>)
add_test(NAME page_script_view
  COMMAND ${STACKARD_NODE} ${CMAKE_SOURCE_DIR}/tests/tools/page/view_test.js
    ${CMAKE_SOURCE_DIR}/tools/companion/page/view.js)
set_tests_properties(page_script_print page_script_view PROPERTIES LABELS "tools;fast")
# The page's rules (sorts, Card # order, the search rule, a typed quantity,
# the count line) against the program's own functions on the same inputs.
add_executable(page_rules_answers tests/tools/page/page_rules_answers.cpp)
target_link_libraries(page_rules_answers PRIVATE stackard_core stackard_companion)
add_test(NAME page_script_rules
  COMMAND ${STACKARD_NODE} ${CMAKE_SOURCE_DIR}/tests/tools/page/page_rules_test.js
    ${CMAKE_SOURCE_DIR}/tools/companion/page/page.js $<TARGET_FILE:page_rules_answers>)
set_tests_properties(page_script_rules PROPERTIES LABELS "tools;fast")
