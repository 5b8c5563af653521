#include "tui/edit_field.h"

#include "tui/primitives.h"

namespace stackard {

namespace {

struct Editor {
  Ui& ui;
  int row, col, width;
  std::string& text;
  int p = 1;  // cursor position in the field, from 1
  bool insert = false;
  bool replace_all = false;

  int L() const { return static_cast<int>(text.size()); }

  void Refuse() { ErrorClick(ui); }

  void Extended(std::uint8_t sc) {
    switch (sc) {
      case key::kRight.code:
        if (p <= L() && p < width)
          ++p;
        else
          Refuse();
        break;
      case key::kLeft.code:
        if (p > 1)
          --p;
        else
          Refuse();
        break;
      case key::kHome.code:
        if (p > 1)
          p = 1;
        else
          Refuse();
        break;
      case key::kEnd.code:
        if (L() > 0 && p < L())
          p = L() < width ? L() + 1 : L();
        else
          Refuse();
        break;
      case key::kIns.code:
        insert = !insert;
        ui.screen.SetCursorShape(insert ? CursorShape::kHalfBlock : CursorShape::kUnderline);
        break;
      case key::kDel.code:
        if (p <= L()) text.erase(static_cast<std::size_t>(p - 1), 1);
        break;
      default:
        break;
    }
  }

  void Type(char c) {
    if (p == 1 && replace_all) {
      replace_all = false;
      text.clear();
    }
    std::size_t i = static_cast<std::size_t>(p - 1);
    if (p == L() + 1) {
      text.push_back(c);
    } else if (p == width) {
      text[i] = c;
      Refuse();
    } else if (!insert) {
      text[i] = c;
    } else {
      text.insert(i, 1, c);
      if (L() > width) text.resize(static_cast<std::size_t>(width));
    }
    if (p < width) ++p;
  }

  void Character(std::uint8_t c) {
    if (c == key::kBackspace.code) {
      if (L() > 0 && p > 1) {
        text.erase(static_cast<std::size_t>(p - 2), 1);
        --p;
      } else {
        Refuse();
      }
    } else if ((c >= 32 && c <= 126) || (c >= 128 && c <= 254)) {
      Type(static_cast<char>(c));
    } else if (c == kForeignChar.code || c == 255) {
      // Typed, but with no printable form to store: refused, not lost unheard.
      Refuse();
    }
  }

  void Redisplay() {
    TextScreen& s = ui.screen;
    s.ShowCursor(false);
    s.Print(row, col, text);
    s.Repeat(row, col + L(), ' ', width - L());
    s.Locate(row, col + p - 1);
    s.ShowCursor(true);
  }
};

}  // namespace

void EditField(Ui& ui, int row, int col, int width, std::string& text) {
  TextScreen& s = ui.screen;
  UseColours(ui, Role::kEntry);
  s.Repeat(row, col, ' ', width);
  Editor ed{ui, row, col, width, text};
  if (!text.empty()) {
    ed.replace_all = true;
    s.Print(row, col, text);
  }
  FlushKeys(ui);
  s.Locate(row, col);
  s.ShowCursor(true);
  for (;;) {
    RawKey k = ui.keyboard.Wait();
    // The help screen may have changed the colours; the field keeps its own.
    UseColours(ui, Role::kEntry);
    // A key held with Ctrl or Alt is another key of the PC's, none of the
    // editor's: Alt+A types nothing, Ctrl+Left does not move.
    if (k.mods == 0 && k.extended) {
      ed.Extended(k.code);
    } else if (k.mods == 0) {
      ed.Character(k.code);
    }
    ed.Redisplay();
    if (k == key::kEnter) break;
  }
  s.ShowCursor(false);
  s.SetCursorShape(CursorShape::kUnderline);
}

}  // namespace stackard
