#include "app/application.h"

#include <system_error>

#include "cards/delete_item.h"
#include "cards/modify_item.h"
#include "help/help_screen.h"
#include "print/print_job.h"
#include "tui/help_topics.h"
#include "tui/primitives.h"

namespace stackard {

namespace {

struct MenuRow {
  int row;
  const char* text;
  HelpTopic topic;
};
constexpr MenuRow kMenu[3] = {
    {8, "See current inventory", HelpTopic::kSeeInventory},
    {10, "Add item to inventory", HelpTopic::kAddItem},
    {14, "Quit program...", HelpTopic::kQuit},
};

struct Credit {
  int row;
  DosColor colour;
  const char* text;
};
constexpr Credit kCredits[6] = {
    {7, kMagenta, "S T A C K A R D"},      {9, kBrown, "Card inventory"},
    {11, kLightCyan, "For collectors of"}, {12, kCyan, "baseball cards:"},
    {13, kCyan, "sort, search,"},          {14, kCyan, "browse and print."},
};

}  // namespace

Application::Application(Terminal& terminal, Speaker& speaker, Clock& clock, PrinterPort& printer,
                         AppConfig config)
    : ui(terminal, speaker, clock),
      file(config.dir, *config.file_ops),
      printer_(printer),
      config_(std::move(config)) {
  if (!config_.data_file.empty()) file.UseLocated(config_.data_file);
}

void Application::StartUp() {
  TextScreen& s = ui.screen;
  s.SetColor(kBlack, kBlack);
  s.ShowCursor(false);
  s.Clear();
  file.Open();
  ui.keyboard.BindHelp([this] { HelpScreen(ui, help); });
  ui.keyboard.BindEscape([this] { EscapeHandler(); });
  help = LoadHelpText(config_.help_dirs);
  ui.keyboard.SetHelp(TrapState::kArmed);
  ui.help_topic_line = HelpLineOf(HelpTopic::kTitlePage);
}

void Application::TitlePage() {
  DrawTitleBar(ui, "Title Page", kMagenta);
  DrawBox(ui, 5, 30, 16, 50, kBrown, kBlack);
  for (const Credit& c : kCredits) PrintAt(ui, c.row, 32, c.text, c.colour, kBlack);
  DrawBox(ui, 19, 30, 21, 50, kCyan, kBlack);
  PrintAt(ui, 20, 33, "Press any key...", kBrown, kBlack);
  PrintHint(ui, 25, 2, " F1 ", " Manual");
  WaitAnyKey(ui);
}

void Application::EscapeHandler() {
  AbandonEntry(ui);
}

NextScreen Application::MainMenu() {
  // Whichever screen came before, the menu runs with Esc an ordinary key,
  // no entry screen active and the cursor hidden.
  ui.keyboard.SetEscape(TrapState::kOff);
  ui.add_entry_active = false;
  ui.search_entry_active = false;
  ui.screen.ShowCursor(false);
  DrawTitleBar(ui, "Main Menu", kMagenta);
  DrawBox(ui, 6, 28, 16, 52, kGreen, kBlack);
  ui.screen.SetForeground(kGreen);
  ui.screen.Repeat(12, 30, cp::kHoriz, 21);
  if (file.RecordCount() == 0) {
    menu_choice = 2;
  } else if (menu_choice == 0) {
    menu_choice = 1;
  }
  ui.keyboard.SetHelp(TrapState::kArmed);
  for (;;) {
    // Drawn again after a refusal, which clears the message line.
    PrintHint(ui, 25, 2, " F1 ", " Help");
    for (;;) {
      for (int i = 0; i < 3; ++i) {
        bool current = menu_choice == i + 1;
        PrintAt(ui, kMenu[i].row, 30, kMenu[i].text, current ? kBlack : kBrown,
                current ? kLightGray : kBlack);
        if (current) ui.help_topic_line = HelpLineOf(kMenu[i].topic);
      }
      const RawKey key = GetKey(ui);
      if (!MenuStep(key, menu_choice, 3) && key == key::kEnter) break;
    }
    if (menu_choice == 1) {
      if (file.RecordCount() == 0) {
        ErrorBuzz(ui);
        PrintAt(ui, 25, 2, "There are no items to see!     ", kLightRed, kBlack);
        PrintAt(ui, 25, 33, "Press any key...", kBrown, kBlack);
        menu_choice = 2;
        WaitAnyKey(ui);
        ClearMessageLine(ui);
        continue;
      }
      PrintAt(ui, 8, 30, kMenu[0].text, kBrown, kBlack);
      return NextScreen::kListingChoice;
    }
    if (menu_choice == 2) {
      if (file.RecordCount() >= kMaxRecords) {
        ErrorBuzz(ui);
        PrintAt(ui, 25, 2, "No more than 9999 items at a time--   ", kLightRed, kBlack);
        PrintAt(ui, 25, 40, "Press any key...", kBrown, kBlack);
        WaitAnyKey(ui);
        menu_choice = 1;
        ClearMessageLine(ui);
        continue;
      }
      return NextScreen::kAddItem;
    }
    ErrorClick(ui);
    PrintAt(ui, 15, 30, "Are you sure?   ", kYellow, kBlack);
    PrintAt(ui, 15, 46, "y/n", kLightRed, kBlack);
    RawKey key;
    do {
      key = GetKey(ui);
    } while (key != key::Char('y') && key != key::Char('n'));
    if (key == key::Char('y')) return NextScreen::kProgramEnd;
    ui.screen.Repeat(15, 30, ' ', 19);
    menu_choice = file.RecordCount() == 0 ? 2 : 1;
    ClearMessageLine(ui);
  }
}

NextScreen Application::RunScreen(NextScreen screen) {
  switch (screen) {
    case NextScreen::kMainMenu:
      return MainMenu();
    case NextScreen::kAddItem:
      return AddItem(ui, file, entry_draft);
    case NextScreen::kListingChoice:
      return ListingChoice(ui, file, listing);
    case NextScreen::kBrowseListing:
    case NextScreen::kRedrawBrowser:
    case NextScreen::kResumeBrowser:
      return RunBrowser(ui, file, listing.current, *this, screen);
    case NextScreen::kProgramEnd:
      break;
  }
  return NextScreen::kProgramEnd;
}

NextScreen Application::Print() {
  return PrintChoose(ui, file, listing.current, printer_, print_choice);
}

NextScreen Application::Modify() {
  return ModifyItem(ui, file, listing.current, modify_field);
}

NextScreen Application::Delete() {
  return DeleteItem(ui, file, listing.current);
}

void Application::CloseFiles() {
  // Only a file with no bytes at all is ours to remove: a short, damaged
  // file counts no cards but is left alone, and so is a file reached
  // through a link (removing it would leave the link dangling).
  std::error_code link_ec;
  const bool linked =
      std::filesystem::is_symlink(FindFileIgnoringCase(config_.dir, kDataFileName), link_ec);
  bool empty = file.RecordCount() == 0 && file.IsOpen() && file.SizeBytes() == 0 && !linked;
  std::filesystem::path path = file.Path();
  file.Close();
  if (empty) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
}

void Application::ProgramEnd() {
  CloseFiles();
  ui.screen.SetColor(kLightGray, kBlack);
  ui.screen.Clear();
  ui.screen.ShowCursor(false);
}

RunResult Application::Run() {
  try {
    StartUp();
    TitlePage();
    NextScreen next = NextScreen::kMainMenu;
    while (next != NextScreen::kProgramEnd) {
      try {
        next = RunScreen(next);
      } catch (const AbandonToMainMenu&) {
        next = NextScreen::kMainMenu;
      }
    }
  } catch (const InputClosed&) {
    // The terminal went away: nothing is lost, and an empty inventory
    // leaves no file behind, as after a quit.
    CloseFiles();
    return RunResult::kInputClosed;
  }
  ProgramEnd();
  return RunResult::kQuit;
}

}  // namespace stackard
