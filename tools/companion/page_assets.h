#pragma once
// The web page's own script and style, kept as files of their own in page/
// and built in (cmake/embed_text.cmake).

#include <string_view>

namespace stackard::companion {

extern const std::string_view kPageScript;   // page/page.js
extern const std::string_view kPageStyle;    // page/page.css
extern const std::string_view kPrintScript;  // page/print.js, the page on paper
extern const std::string_view kViewScript;   // page/view.js, the view in the address

}  // namespace stackard::companion
