// The sound and print libraries are loaded at their first use; on a machine
// without them the program goes on: no sound rings the terminal bell, no
// printing gives the printer-problem message.

#include <gtest/gtest.h>

#include <string>

#include "platform/alsa_speaker.h"
#include "platform/cups_printer.h"
#include "support/fakes.h"
#include "support/print_fixture.h"
#include "support/scripted_terminal.h"
#include "tui/primitives.h"
#include "tui/ui.h"

namespace stackard::testing {
namespace {

constexpr const char* kNoSuchLibrary = "libstackard-no-such-library.so.0";

TEST(MissingLibraries, WithoutTheSoundLibraryRefusalsRingTheBell) {
  AlsaSpeaker speaker("default", kNoSuchLibrary);
  EXPECT_FALSE(speaker.Available());
  ScriptedTerminal term;
  FixedClock clock;
  Ui ui{term, speaker, clock};
  ErrorBuzz(ui);
  KeyClick(ui);
  ErrorBuzz(ui);
  EXPECT_EQ(term.bells, 2);
  EXPECT_FALSE(speaker.WaitOpened());
  speaker.WaitIdle();
  speaker.Shutdown();
}

TEST(MissingLibraries, WithoutThePrintLibraryThePrinterIsNeverReady) {
  CupsPrinterPort::Options options;
  options.library = kNoSuchLibrary;
  CupsPrinterPort port(options);
  EXPECT_FALSE(port.Ready());
  EXPECT_FALSE(port.Write("x"));
  EXPECT_TRUE(port.EndJob());

  PrintTest t(2);
  t.port = &port;
  t.term.Press(key::kEnter).Press(key::kEnter).Press(key::kSpace);
  EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
  EXPECT_EQ(t.Row(15, 68), "There's a problem with the printer--  Press any key...");
  EXPECT_TRUE(t.term.Empty());
}

// Raw queues aside, the spooler gets UTF-8 text: the rules, shades and
// letters of code page 437 as their characters, line ends and form feeds
// as they are.
TEST(TextQueueBytes, CodePage437BecomesUtf8) {
  const struct {
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"Page 1 \r\n", "Page 1 \r\n"},
      {"\xc4\xc4\r\n", "\u2500\u2500\r\n"},
      {"\xb0\xb0\f", "\u2591\u2591\f"},
      {"Nu\xa4o, M\x81ller", "Nu\u00f1o, M\u00fcller"},
      {std::string("\x01\x7f\x00", 3), "\u263a\u2302 "},
      {"\x9c\xab\xe1\xfe", "\u00a3\u00bd\u00df\u25a0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(CupsPrinterPort::TextQueueBytes(c.cp437), c.utf8);
  }
}

}  // namespace
}  // namespace stackard::testing
