#pragma once

namespace stackard {

// Screens hand over by name: each returns the one to run next.
enum class NextScreen {
  kMainMenu,
  kAddItem,
  kListingChoice,
  kBrowseListing,
  kRedrawBrowser,
  kResumeBrowser,
  kProgramEnd,
};

}  // namespace stackard
