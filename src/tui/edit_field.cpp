#include "tui/edit_field.h"

#include <string_view>
#include <utility>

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

  // `quiet`: a character of a paste, which never clicks by itself.
  void Type(char c, bool quiet = false) {
    if (p == 1 && replace_all) {
      replace_all = false;
      text.clear();
    }
    std::size_t i = static_cast<std::size_t>(p - 1);
    if (p == L() + 1) {
      text.push_back(c);
    } else if (p == width) {
      text[i] = c;
      if (!quiet) Refuse();
    } else if (!insert) {
      text[i] = c;
    } else {
      text.insert(i, 1, c);
      if (L() > width) text.resize(static_cast<std::size_t>(width));
    }
    if (p < width) ++p;
  }

  static bool Printable(std::uint8_t c) { return (c >= 32 && c <= 126) || (c >= 128 && c <= 254); }

  // Types the paste's characters one after another; once one has gone
  // into the last cell the rest do not fit. True when a tab or a line end
  // ended the field, with what follows it in `carry`.
  bool Paste(std::string_view pasted, PasteCarry& carry) {
    bool dropped = false, ended = false, full = false;
    for (std::size_t k = 0; k < pasted.size(); ++k) {
      const auto c = static_cast<std::uint8_t>(pasted[k]);
      if (c == '\t' || c == key::kEnter.code) {
        carry.rest.assign(pasted.substr(k + 1));
        ended = true;
        break;
      }
      if (full || !Printable(c)) {
        dropped = true;
        continue;
      }
      full = p == width;
      Type(static_cast<char>(c), true);
    }
    if (dropped && !carry.clicked) {
      carry.clicked = true;
      Refuse();
    }
    return ended;
  }

  void Character(std::uint8_t c) {
    if (c == key::kBackspace.code) {
      if (L() > 0 && p > 1) {
        text.erase(static_cast<std::size_t>(p - 2), 1);
        --p;
      } else {
        Refuse();
      }
    } else if (Printable(c)) {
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
    // Blanks the rest of the bar, where a deletion would otherwise leave old characters showing.
    s.Repeat(row, col + L(), ' ', width - L());
    s.Locate(row, col + p - 1);
    s.ShowCursor(true);
  }
};

}  // namespace

void DropPasteRest(Ui& ui, PasteCarry& carry) {
  if (!carry.rest.empty() && !carry.clicked) ErrorClick(ui);
  carry = {};
}

void EditField(Ui& ui, int row, int col, int width, std::string& text, PasteCarry* carry) {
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
  PasteCarry own;
  PasteCarry& paste = carry != nullptr ? *carry : own;
  bool ended = false;
  if (!paste.rest.empty()) {
    // The next cell of a paste under way: the field's new value.
    text.clear();
    ed.replace_all = false;
    ended = ed.Paste(std::exchange(paste.rest, {}), paste);
    ed.Redisplay();
  }
  while (!ended) {
    RawKey k = ui.keyboard.Wait();
    // The help screen may have changed the colours; the field keeps its own.
    UseColours(ui, Role::kEntry);
    if (k == key::kPaste) {
      paste = {};
      ended = ed.Paste(ui.keyboard.TakePaste(), paste);
    } else if (k.mods == 0 && k.extended) {
      // A key held with Ctrl or Alt is another key of the PC's, none of the
      // editor's: Alt+A types nothing, Ctrl+Left does not move.
      ed.Extended(k.code);
    } else if (k.mods == 0) {
      ed.Character(k.code);
    }
    ed.Redisplay();
    if (k == key::kEnter) break;
  }
  if (carry == nullptr) DropPasteRest(ui, own);
  s.ShowCursor(false);
  s.SetCursorShape(CursorShape::kUnderline);
}

}  // namespace stackard
