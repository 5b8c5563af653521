#pragma once
// The application shell: start-up, title page, main menu, quit, the key
// event bindings and the loop that runs one screen after another.

#include <filesystem>
#include <vector>

#include "cards/add_item.h"
#include "help/help_text.h"
#include "listing/browser.h"
#include "listing/listing_choice.h"
#include "platform/printer_port.h"
#include "store/inventory_file.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

struct AppConfig {
  std::filesystem::path dir = ".";                       // where the data files live
  std::vector<std::filesystem::path> help_dirs = {"."};  // searched in order for the help file
  // The inventory file when already located (LocateInventory); found in
  // `dir` at start-up when empty.
  std::filesystem::path data_file;
  FileOps* file_ops = &PosixFileOps();  // every call on the data files
};

enum class RunResult { kQuit, kInputClosed };

class Application : private BrowserActions {
 public:
  Application(Terminal& terminal, Speaker& speaker, Clock& clock, PrinterPort& printer,
              AppConfig config);

  // Start-up, title page, the screens, program end. Returns kInputClosed
  // when the keyboard went away before the user quit; the data file is then
  // closed (and removed only if it holds no bytes).
  RunResult Run();

  Ui ui;
  InventoryFile file;
  HelpText help;
  int menu_choice = 0;
  EntryDraft entry_draft;
  ListingState listing;
  int modify_field = 0;
  int print_choice = 0;

 private:
  void StartUp();
  void TitlePage();
  NextScreen MainMenu();
  NextScreen RunScreen(NextScreen screen);
  void EscapeHandler();
  void ProgramEnd();
  void CloseFiles();

  NextScreen Print() override;
  NextScreen Modify() override;
  NextScreen Delete() override;

  PrinterPort& printer_;
  AppConfig config_;
};

}  // namespace stackard
