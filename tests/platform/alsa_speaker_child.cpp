// The ALSA speaker's side of tests/alsa_speaker_test.cpp, run as a program
// of its own: ALSA reads its configuration once per process, so each device
// of the tests' making is tried in a fresh one.
//
//   stackard_alsa_child play|no-device DIR
//
// Leaves its notes in DIR/result: whether the device opened, then how many
// times the terminal bell rang.

#include <fstream>
#include <string>

#include "platform/alsa_speaker.h"
#include "support/fakes.h"
#include "support/scripted_terminal.h"
#include "tui/primitives.h"
#include "tui/ui.h"

namespace stackard::testing {
namespace {

// The error buzz, two beeps with a pause (as delete sounds them), and a
// burst of key clicks while the speaker is busy.
void PlayBuzzAndDeleteBeeps(AlsaSpeaker& speaker, Ui& ui) {
  speaker.Hold();
  ErrorBuzz(ui);
  speaker.Release();
  speaker.WaitIdle();

  speaker.Hold();
  speaker.Play(MakeTone(800, 4.5));
  speaker.Play(MakeTone(32000, 3.5));
  speaker.Play(MakeTone(800, 4.5));
  speaker.Release();
  speaker.WaitIdle();

  // Only a couple of the clicks wait.
  speaker.Hold();
  for (int i = 0; i < 10; ++i) KeyClick(ui);
  speaker.Release();
  speaker.WaitIdle();
}

// Far more than any queue holds, then two refusals: none of it may wait for
// a device.
void PlayWithoutADevice(AlsaSpeaker& speaker, Ui& ui) {
  for (int i = 0; i < 10000; ++i) KeyClick(ui);
  ErrorBuzz(ui);
  ErrorBuzz(ui);
  speaker.WaitIdle();
}

int Main(const std::string& mode, const std::string& dir) {
  if (mode != "play" && mode != "no-device") return 2;
  std::ofstream note(dir + "/result");
  ScriptedTerminal term;
  FixedClock clock;
  AlsaSpeaker speaker;
  note << (speaker.WaitOpened() ? "opened" : "missing") << "\n" << std::flush;
  Ui ui(term, speaker, clock);
  if (mode == "play")
    PlayBuzzAndDeleteBeeps(speaker, ui);
  else
    PlayWithoutADevice(speaker, ui);
  speaker.Shutdown();
  note << "bells " << term.bells << "\n";
  return note ? 0 : 1;
}

}  // namespace
}  // namespace stackard::testing

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  return stackard::testing::Main(argv[1], argv[2]);
}
