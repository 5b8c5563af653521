#pragma once
// A Ui on test doubles, for calling one primitive, the field editor or the
// help screen directly, without the application around it.

#include <string>
#include <vector>

#include "support/fakes.h"
#include "support/scripted_terminal.h"
#include "tui/ui.h"

namespace stackard::testing {

struct BareUi {
  ScriptedTerminal term;
  ToneLog tones;
  FixedClock clock;
  Ui ui{term, tones, clock};

  BareUi() {
    term.clock = &clock;
    clock.ms_per_reading = 1;  // work takes time, so that polls look at the keys
  }

  TextScreen& screen() { return ui.screen; }
  std::string Row(int row, int from = 1, int to = kCols) const {
    return ui.screen.RowText(row, from, to);
  }
  int Fg(int row, int col) const { return AttrFg(ui.screen.At(row, col).attr); }
  int Bg(int row, int col) const { return AttrBg(ui.screen.At(row, col).attr); }
  int CountTones(const Tone& t) const {
    int n = 0;
    for (const Tone& x : tones.tones) n += x == t;
    return n;
  }
};

inline constexpr Tone kClickTone{4000, 1};
inline constexpr Tone kErrorClickTone{400, 6};
inline const std::vector<Tone> kErrorBuzzTones = {{150, 32}, {32000, 64}, {110, 128}};

}  // namespace stackard::testing
