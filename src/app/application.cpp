/*
 * Runs the program from first screen to last: it opens the inventory file, shows a title page,
 * then loops over screens, each of which returns the value naming the next one. The menu, the
 * listing choice and the browser share the members of one Application object, so a selection made
 * on one screen is there for the next. The browser calls back into the same object to print,
 * modify or delete. Two exceptions cut across this flow: one drops back to the main menu, the
 * other ends the run because input is gone.
 */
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

// Entry order matters: menu_choice counts from 1, so choice 1 is kMenu[0]. Row 12 is left free for
// the rule that MainMenu draws.
constexpr MenuLine kMenu[3] = {
    {8, 30, "See current inventory", HelpLineOf(HelpTopic::kSeeInventory)},
    {10, 30, "Add item to inventory", HelpLineOf(HelpTopic::kAddItem)},
    {14, 30, "Quit program...", HelpLineOf(HelpTopic::kQuit)},
};

struct Credit {
  int row;
  Role role;
  const char* text;
};
constexpr Credit kCredits[6] = {
    {7, Role::kCreditName, "S T A C K A R D"},    {9, Role::kLabel, "Card inventory"},
    {11, Role::kCreditLead, "For collectors of"}, {12, Role::kText, "baseball cards:"},
    {13, Role::kText, "sort, search,"},           {14, Role::kText, "browse and print."},
};

}  // namespace

// The file is built from the parameter before config_ takes it over by move, so the body must read
// config_, not config.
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
  UseColours(ui, Role::kBlank);
  s.ShowCursor(false);
  s.Clear();
  file.Open();
  // Both handlers capture this and run later, on a key press. Help is armed only after its text
  // has been loaded.
  ui.keyboard.BindHelp([this] { HelpScreen(ui, help); });
  ui.keyboard.BindEscape([this] { EscapeHandler(); });
  help = LoadHelpText(config_.help_dirs);
  ui.keyboard.SetHelp(TrapState::kArmed);
  ui.help_topic_line = HelpLineOf(HelpTopic::kTitlePage);
}

void Application::TitlePage() {
  DrawTitleBar(ui, "Title Page", Role::kTitleFrame);
  DrawBox(ui, 5, 30, 16, 50, Role::kHeadingFrame);
  for (const Credit& c : kCredits) PrintAt(ui, c.row, 32, c.text, c.role);
  DrawBox(ui, 19, 30, 21, 50, Role::kFormFrame);
  PrintAt(ui, 20, 33, "Press any key...", Role::kHint);
  MessageHint(ui, kMessageCol, " F1 ", " Manual");
  WaitAnyKey(ui);
}

void Application::EscapeHandler() {
  AbandonEntry(ui);
}

NextScreen Application::MainMenu() {
  // Whichever screen came before, the menu runs with Esc an ordinary key
  // and the cursor hidden.
  ui.keyboard.SetEscape(TrapState::kOff);
  ui.screen.ShowCursor(false);
  DrawTitleBar(ui, "Main Menu", Role::kTitleFrame);
  DrawBox(ui, 6, 28, 16, 52, Role::kFrame);
  UseColours(ui, Role::kFrame);
  ui.screen.Repeat(12, 30, cp::kHoriz, 21);
  // An empty inventory forces choice 2, and 0 means no choice was made yet. Otherwise the last
  // choice stands: after adding a card the menu comes back on 2.
  if (file.RecordCount() == 0) {
    menu_choice = 2;
  } else if (menu_choice == 0) {
    menu_choice = 1;
  }
  ui.keyboard.SetHelp(TrapState::kArmed);
  for (;;) {
    // Drawn again after a refusal, which clears the message line.
    MessageHint(ui, kMessageCol, " F1 ", " Help");
    ChooseFromMenu(ui, kMenu, menu_choice, {.esc_leaves = false});
    if (menu_choice == 1) {
      // Preselecting 2 does not stop the user from moving up to 1, so the empty case is checked
      // again here.
      if (file.RecordCount() == 0) {
        ErrorBuzz(ui);
        menu_choice = 2;
        MessageWaitAnyKey(ui, "There are no items to see!     ");
        ClearMessageLine(ui);
        continue;
      }
      DrawMenuLine(ui, kMenu[0], false);
      return NextScreen::kListingChoice;
    }
    if (menu_choice == 2) {
      if (file.RecordCount() >= kMaxRecords) {
        ErrorBuzz(ui);
        MessageWaitAnyKey(ui, "No more than 9999 items at a time--   ");
        menu_choice = 1;
        ClearMessageLine(ui);
        continue;
      }
      return NextScreen::kAddItem;
    }
    ErrorClick(ui);
    PrintPieces(ui, 15, 30, {{"Are you sure?   ", Role::kQuestion}, {"y/n", Role::kYesNo}});
    if (AnswerYes(ui)) return NextScreen::kProgramEnd;
    // Blanks exactly the question: 16 characters of text plus 3 for "y/n" make 19, from column 30
    // to 48.
    ui.screen.Repeat(15, 30, ' ', 19);
    menu_choice = file.RecordCount() == 0 ? 2 : 1;
    ClearMessageLine(ui);
  }
}

// The three browser values share one call and are passed on, so that RunBrowser can tell them
// apart.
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
  // Worked out before Close, while the size can still be asked; IsOpen is tested first so that
  // SizeBytes is not called on a closed file.
  bool empty = file.RecordCount() == 0 && file.IsOpen() && file.SizeBytes() == 0 && !linked;
  std::filesystem::path path = file.Path();
  file.Close();
  if (empty) {
    // The error code form does not throw on a failed removal, which matters because Run also calls
    // this from inside a catch block.
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
}

void Application::ProgramEnd() {
  CloseFiles();
  UseColours(ui, Role::kTerminal);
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
