#pragma once
// The message-line dialogs of printing and the header of every page.

#include "print/printer_channel.h"
#include "tui/ui.h"

namespace stackard {

// "Ready your printer and press ENTER ... Esc Return"; returns at once.
void PromptPrinterReady(Ui& ui);
// The printer-problem message with its tones; waits for any key, F1 opening
// the help on printer problems.
void ReportPrinterProblem(Ui& ui);
// The printing tones and "Printing in progress--   Please stand by...".
void ShowPrintingMessage(Ui& ui);
// The six header lines of page `page` (from 1), dated by the UI's clock.
void PrintPageHeader(Ui& ui, PrinterChannel& printer, int page);

}  // namespace stackard
