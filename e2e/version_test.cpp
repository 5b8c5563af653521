// The version is one fact, the project's in CMake: every --version, the
// title bar, the printed page header, the manual pages and the first line
// of the help text say it alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "print/printer_channel.h"
#include "print/printer_dialogs.h"
#include "session.h"
#include "support/bare_ui.h"
#include "support/capture_printer.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using e2e::Session;
using stackard::testing::RunCommand;

const std::string kVersion = STACKARD_VERSION;  // as CMake has it

// The empty braces make the end-of-stream iterator. A missing file gives an empty string, which
// the checks for version text then fail.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Version, EveryCommandSaysItInOneForm) {
  // The name, a blank and the version text of the title bar.
  const struct {
    const char* command;
    std::string says;
  } cases[] = {
      {STACKARD_BINARY, "Stackard v" + kVersion + "\n"},
      {STACKARD_EXPORT, "stackard-export v" + kVersion + "\n"},
      {STACKARD_IMPORT, "stackard-import v" + kVersion + "\n"},
      {STACKARD_SUMMARY, "stackard-summary v" + kVersion + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto version = RunCommand({c.command, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, c.says);
    EXPECT_EQ(version.err, "");
  }
}

TEST(Version, TheManualPagesAndTheHelpTextSayItToo) {
  for (const char* command :
       {"stackard", "stackard-export", "stackard-import", "stackard-summary"}) {
    SCOPED_TRACE(command);
    const fs::path page = fs::path(STACKARD_BUILD_DIR) / "man" / (std::string(command) + ".1");
    const std::string text = Read(page);
    const std::string title = text.substr(0, text.find('\n'));
    // The closing quote is part of the search: a page saying "Stackard 1.20" does not pass for
    // version 1.2.
    EXPECT_NE(title.find("\"Stackard " + kVersion + "\""), std::string::npos) << title;
    // The page as installed, compressed.
    EXPECT_EQ(stackard::testing::ShellOutput("gzip -dc '" + page.string() + ".gz'"), text);
  }
  const std::string help = Read(fs::path(STACKARD_SOURCE_DIR) / "Stackard.Hlp");
  // The " - " after the version ends it, as the quote does in the manual pages.
  EXPECT_TRUE(help.starts_with("STACKARD v" + kVersion + " - ")) << help.substr(0, 60);
}

// The title bar is read from the real program's screen, while the page header is made in this
// process and caught as bytes. Both searches end in a space, so that a longer version number does
// not match.
TEST(Version, TheTitleBarAndThePrintedPageHeaderShowIt) {
  Session s(80, 25);
  EXPECT_TRUE(s.WaitForText(1, 2, "Stackard v" + kVersion + " "));

  stackard::testing::BareUi b;
  stackard::testing::CapturePrinter printer;
  stackard::PrinterChannel channel(b.ui, printer);
  stackard::PrintPageHeader(b.ui, channel, 1);
  // The leading line break requires the header to begin a line; text before it is allowed.
  EXPECT_NE(printer.bytes.find("\r\nStackard, v" + kVersion + " "), std::string::npos)
      << printer.bytes;
}

}  // namespace
