// stackard-summary [DIR]: what DIR's inventory holds, at a glance; against
// a checklist, the sets still to complete; the spares to trade.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fatal_error.h"
#include "store/compact.h"
#include "tools/companion/checklist.h"
#include "tools/companion/command.h"
#include "tools/companion/inventory_read.h"
#include "tools/companion/source_file.h"
#include "tools/companion/summary.h"
#include "tools/companion/want_sheet.h"

namespace {

// Prints one of four things about an inventory: totals, the spares, a report against a checklist,
// or the checklist's rows that are not held. main first turns away options that do not go
// together, then reads the inventory through once to fill a tally or a set of held cards, and only
// then writes. Output carries the text to standard output and remembers a failure, which becomes
// the exit status. With a checklist, the held cards must be complete before LoadChecklist runs.
constexpr stackard::companion::Command kCommand = {
    "stackard-summary",
    "Usage: stackard-summary [DIR]\n"
    "       stackard-summary --checklist FILE [--wants [--format csv|sheet]] [DIR]\n"
    "       stackard-summary --spares [--format text|csv] [DIR]\n"
    "Prints the number of cards and the total quantity of the Stackard inventory\n"
    "in DIR (default: the current directory), then the cards and their quantity\n"
    "by issue year, by issuing company and by team.\n"
    "\n"
    "  --checklist FILE  for each set of the checklist FILE (a CSV with the\n"
    "                    export's column names, IssueYear, IssueCompany and\n"
    "                    CardNumber at least; - for standard input): the cards\n"
    "                    listed and owned, the percentage complete and the\n"
    "                    missing cards\n"
    "  --wants           with --checklist: the checklist's rows not held, as CSV\n"
    "                    with the checklist's own header, byte for byte\n"
    "  --format sheet    with --wants: as plain text to print, each set's missing\n"
    "                    cards with their runs as ranges (csv is the default)\n"
    "  --spares          the cards held more than once and their spares\n"
    "  --format csv      with --spares: as CSV (text is the default)\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "A card is owned when a card of the inventory with a quantity of 1 or more\n"
    "has the same issue year, company, type set (where the checklist gives one)\n"
    "and card number, without blanks at either end and without regard to case,\n"
    "as the search compares. A spare is a copy beyond the first of a card\n"
    "numbered (not blank, not \"n/a\") whose player's name agrees too; only a\n"
    "quantity of 1 or more counts.\n"
    "The inventory file is only read; a record marked for deletion (by a\n"
    "deletion still under way, or one that was interrupted) is not counted.\n"};

// Standard output taken in pieces: after a failure, said once, the rest go
// nowhere, and the status says so.
class Output {
 public:
  // The sink keeps a pointer to this Output, so the object must outlive it and must not be moved
  // while the sink is in use. Once written_ is false the && skips WriteOut, so later pieces are
  // dropped without another attempt.
  stackard::companion::RowBytesSink Sink() {
    return [this](std::string_view text) {
      written_ = written_ && stackard::companion::WriteOut(kCommand, text);
    };
  }
  int Status() const { return written_ ? 0 : stackard::companion::kExitFailure; }

 private:
  // Goes from true to false once and never back. With nothing written yet, Status gives 0.
  bool written_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace stackard::companion;
  GuardStandardStreams();
  std::vector<std::string> words;
  std::string checklist_file, format;
  bool checklist_given = false, format_given = false, wants = false, spares = false;
  // A status coming back ends the run here. The two given flags record that an option was used,
  // whatever its value, so the checks below do not have to judge by the text.
  if (auto status = ReadArguments(
          kCommand, argc, argv, 1, "more than one directory given", words,
          {{"checklist", &checklist_file, "--checklist needs a file", &checklist_given},
           {"format", &format, "--format needs text or csv, or with --wants csv or sheet",
            &format_given}},
          {{"wants", &wants}, {"spares", &spares}})) {
    return *status;
  }
  int usage = 0;
  const std::optional<std::string> dir = DirectoryArgument(kCommand, words, 0, usage);
  if (!dir) return usage;
  // This check and the next also rule out --wants with --spares: without a checklist the first
  // refuses it, with one the second does. So each format check further down has a single mode to
  // deal with.
  if (wants && !checklist_given) return UsageError(kCommand, "--wants needs --checklist FILE");
  if (spares && checklist_given) {
    return UsageError(kCommand, "--spares and --checklist are two different lists");
  }
  // The plain summary and the checklist report have one form each, so a format is refused there
  // rather than ignored.
  if (format_given && !spares && !wants) {
    return UsageError(kCommand, "--format goes with --spares or --wants");
  }
  if (format_given && spares && format != "text" && format != "csv") {
    return UsageError(kCommand, "unknown format \"" + format + "\": text or csv");
  }
  if (format_given && wants && format != "csv" && format != "sheet") {
    return UsageError(kCommand, "unknown format \"" + format + "\": with --wants, csv or sheet");
  }
  return RunGuarded(kCommand, [&] {
    // Neither list was asked for, so this is the plain summary.
    if (!checklist_given && !spares) {
      // A card at a time: only the tallies are kept.
      Summary summary;
      ForEachCard(*dir, [&](const stackard::CardRecord& card) { summary.Add(card); });
      Output out;
      summary.WriteText(out.Sink());
      return out.Status();
    }
    if (spares) {
      // A card at a time: of each card held only its first record is kept.
      InventoryRecords records(*dir);
      // The tally is built on records, which is declared first and so is destroyed after it.
      SpareTally tally(records);
      records.ForEachRecord([&](std::uint64_t number, const stackard::CardRecord& card) {
        // Marked records are kept out of the tally here, so that a card being deleted does not
        // count as a copy. The record's number goes along with the card.
        if (!stackard::IsMarked(card)) tally.Add(number, card);
      });
      Output out;
      // Without --format the string matches no name, so the spares come out as text here, while
      // the want list further down comes out as CSV.
      if (format == "csv") {
        WriteSparesCsv(tally, out.Sink());
      } else {
        WriteSparesText(tally, out.Sink());
      }
      return out.Status();
    }
    // The inventory first, only the keys of the cards owned: each row of the
    // checklist is held against them as it is read.
    HeldCards held;
    ForEachCard(*dir, [&](const stackard::CardRecord& card) { held.Add(card); });
    int status = 0;
    // Testing for anything but "sheet" makes CSV the default for --wants.
    if (wants && format != "sheet") {
      Spool spool;
      // The missing rows wait in the spool while the checklist is read. If loading fails partway,
      // the run ends with the status LoadChecklist set and no row has reached standard output.
      if (!LoadChecklist(kCommand, checklist_file, held, status,
                         [&spool](std::string_view row) { spool.Write(row); })) {
        return status;
      }
      // Only now, with the whole checklist read, do the rows go out.
      return spool.WriteOut(kCommand) ? 0 : kExitFailure;
    }
    // The report, or the want list as a sheet: each set's missing cards kept
    // in collectors' order.
    const std::optional<Checklist> list = LoadChecklist(kCommand, checklist_file, held, status);
    // No list means loading failed, and status already holds the exit code.
    if (!list) return status;
    Output out;
    // wants can only mean the sheet here, as its CSV form has returned above.
    if (wants) {
      WriteWantSheet(*list, out.Sink());
    } else {
      ChecklistReport(*list, out.Sink());
    }
    return out.Status();
  });
}
