/*
 * Builds inventory bytes from card numbers alone, with no random source, so repeated runs work on
 * identical data. GeneratedFile joins the records of GeneratedCard into one string, which
 * ScratchDir can write into a temporary directory that lasts as long as the object. NullTerminal
 * lets screen code run without a real terminal.
 */
#pragma once
// A full inventory of 9999 varied cards in a scratch directory, for the
// benchmarks.

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/card_record.h"
#include "platform/terminal.h"

namespace stackard::bench {

// The lists and divisors differ in length, so the fields repeat at different intervals. Card 7
// gets year 1957, Donruss, Team Trades, number 8, Boston Red Sox and Outfield.
inline CardRecord GeneratedCard(int i) {
  static constexpr std::array<const char*, 5> kCompanies = {"Topps", "Fleer", "Donruss",
                                                            "Upper Deck", "Score"};
  static constexpr std::array<const char*, 6> kTeams = {"Atlanta Braves",      "Boston Red Sox",
                                                        "Chicago Cubs",        "New York Mets",
                                                        "Los Angeles Dodgers", "Oakland A's"};
  static constexpr std::array<const char*, 4> kPositions = {"Pitcher", "Catcher", "Shortstop",
                                                            "Outfield"};
  CardRecord r;
  r.SetText(Field::kIssueYear, std::to_string(1950 + i % 45));
  r.SetText(Field::kIssueCompany, kCompanies[static_cast<std::size_t>(i) % kCompanies.size()]);
  r.SetText(Field::kTypeSet, i % 7 == 0 ? "Team Trades" : "Standard Issue");
  // Runs from 1 to 800 and then repeats: card 799 gets 800, card 800 gets 1.
  r.SetText(Field::kCardNumber, std::to_string(i % 800 + 1));
  r.SetQuantity(1);
  r.SetText(Field::kPlayerName, "Player" + std::to_string(i) + ", First");
  r.SetText(Field::kTeam, kTeams[static_cast<std::size_t>(i) % kTeams.size()]);
  r.SetText(Field::kPosition, kPositions[static_cast<std::size_t>(i) % kPositions.size()]);
  r.SetText(Field::kKeyPhrases, "rookie card, all-star game, mint condition " + std::to_string(i));
  r.SetText(Field::kComments, "bought at the show, keep in the blue binder");
  return r;
}

inline std::string GeneratedFile(int count = kMaxRecords) {
  std::string bytes;
  // The count must not be negative, as the cast would turn it into an enormous size.
  bytes.reserve(static_cast<std::size_t>(count) * kRecordSize);
  for (int i = 1; i <= count; ++i) bytes.append(GeneratedCard(i).Whole());
  return bytes;
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "stackard-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer itself, so tmpl holds the real name afterwards.
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~ScratchDir() {
    // With an error code, a failed removal does not throw out of the destructor, which would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // Write returns.
    std::ofstream(path_ / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

// A terminal with no keys and nothing to show.
class NullTerminal : public Terminal {
 public:
  void Present(const TextScreen&) override {}
  // Returns at once even for a negative timeout, so a caller polling for keys is never held up.
  std::optional<RawKey> ReadKey(int) override { return std::nullopt; }
  void Bell() override {}
};

}  // namespace stackard::bench
