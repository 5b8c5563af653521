#include "tui/primitives.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437_case.h"

namespace stackard {

void DrawBox(Ui& ui, int top, int left, int bottom, int right, int fg, int bg) {
  TextScreen& s = ui.screen;
  s.SetColor(fg, bg);
  int inner = right - left - 1;
  for (int r = top + 1; r <= bottom - 1; ++r) s.Repeat(r, left + 1, ' ', inner);
  s.Repeat(top, left, cp::kTopLeft, 1);
  s.Repeat(bottom, left, cp::kBottomLeft, 1);
  s.Repeat(top, right, cp::kTopRight, 1);
  s.Repeat(bottom, right, cp::kBottomRight, 1);
  s.Repeat(top, left + 1, cp::kHoriz, inner);
  s.Repeat(bottom, left + 1, cp::kHoriz, inner);
  for (int r = top + 1; r <= bottom - 1; ++r) {
    s.Repeat(r, left, cp::kVert, 1);
    s.Repeat(r, right, cp::kVert, 1);
  }
}

std::string ShortDate(const DateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", d.month % 100, d.day % 100, d.year % 100);
  return buf;
}

void DrawTitleBar(Ui& ui, std::string_view title, int colour) {
  TextScreen& s = ui.screen;
  s.SetBackground(kBlack);
  s.Clear();
  s.Print(1, 2, std::string(kProgramName) + " ", kLightMagenta, kBlack);
  s.Print(1, 11, kVersionText, kMagenta, kBlack);
  s.Print(1, 40 - static_cast<int>(title.size() / 2), title, kYellow, kBlack);
  s.Print(1, 72, ShortDate(ui.clock.Now()), kMagenta, kBlack);
  s.SetColor(colour, kBlack);
  s.Repeat(2, 2, cp::kHoriz, 78);
  s.Repeat(24, 2, cp::kHoriz, 78);
}

void ClearMessageLine(Ui& ui) {
  ui.screen.SetBackground(kBlack);
  ui.screen.Repeat(25, 2, ' ', 78);
}

void PrintAt(Ui& ui, int row, int col, std::string_view text, int fg, int bg) {
  ui.screen.Print(row, col, text, fg, bg);
}

void PrintHint(Ui& ui, int row, int col, std::string_view key, std::string_view label) {
  ui.screen.Print(row, col, key, kBlack, kLightGray);
  ui.screen.Print(row, col + static_cast<int>(key.size()), label, kBrown, kBlack);
}

void KeyClick(Ui& ui) {
  ui.speaker.Play(MakeTone(4000, 0.01));
}

void ErrorClick(Ui& ui) {
  ui.speaker.Play(MakeTone(400, 0.2));
}

void ErrorBuzz(Ui& ui) {
  if (!ui.speaker.Available()) ui.terminal.Bell();
  ui.speaker.Play(MakeTone(150, 1));
  ui.speaker.Play(MakeTone(32000, 2));
  ui.speaker.Play(MakeTone(110, 4));
}

void AbandonEntry(Ui& ui) {
  ui.keyboard.SetEscape(TrapState::kOff);
  ui.add_entry_active = false;
  ui.search_entry_active = false;
  ui.screen.ShowCursor(false);
  ui.screen.SetCursorShape(CursorShape::kUnderline);
  throw AbandonToMainMenu{};
}

void FlushKeys(Ui& ui) {
  ui.keyboard.Flush();
}

void WaitAnyKey(Ui& ui) {
  FlushKeys(ui);
  ui.keyboard.Wait();
}

RawKey GetKey(Ui& ui) {
  FlushKeys(ui);
  RawKey k = ui.keyboard.Wait();
  if (!k.extended) k.code = cp437::LowerCase(k.code);
  KeyClick(ui);
  return ReadAs(k);
}

bool MenuStep(RawKey k, int& line, int lines) {
  if (k == key::kDown || k == key::kSpace) {
    line = line % lines + 1;
  } else if (k == key::kUp) {
    line = line == 1 ? lines : line - 1;
  } else {
    return false;
  }
  return true;
}

bool ScrollStep(Ui& ui, RawKey k, int& pos, int last, int page) {
  const bool at_top = pos <= 1, at_end = pos >= last;
  int to = pos;
  if (!k.extended || k.mods != 0) return false;  // Ctrl+End is no End
  switch (k.code) {
    case key::kDown.code:
      to = at_end ? pos : pos + 1;
      break;
    case key::kUp.code:
      to = at_top ? pos : pos - 1;
      break;
    case key::kPgDn.code:
      to = at_end ? pos : std::min(last, pos + page);
      break;
    case key::kPgUp.code:
      to = at_top ? pos : std::max(1, pos - page);
      break;
    case key::kHome.code:
      to = at_top ? pos : 1;
      break;
    case key::kEnd.code:
      to = at_end ? pos : last;
      break;
    default:
      return false;
  }
  if (to == pos) {
    ErrorClick(ui);
  } else {
    pos = to;
  }
  return true;
}

void SaveScreen(Ui& ui, ScreenSlot slot) {
  ui.slots.at(static_cast<std::size_t>(slot)) = ui.screen.Cells();
}

void RestoreScreen(Ui& ui, ScreenSlot slot) {
  ui.screen.SetCells(ui.Saved(slot));
}

std::string NumberForm(long value) {
  std::string s = value < 0 ? "-" : " ";
  // Negated as unsigned, so that the smallest value has a magnitude too.
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  s += std::to_string(magnitude);
  s += ' ';
  return s;
}

}  // namespace stackard
