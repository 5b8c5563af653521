// The program's own answers for the page's script to be held to, as one
// JSON document on standard output: the facts the page's table carries, and
// for a table of inputs what the program's functions make of them (the
// sorted listing's order, Card # in collectors' order, the search rule, a
// typed quantity's value, the count line). page_rules_test.js runs the
// page's script on the same inputs.

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "listing/listing_choice.h"
#include "listing/match.h"
#include "store/listing.h"
#include "store/quantity.h"
#include "tools/companion/card_text.h"
#include "tools/companion/html_page.h"

namespace {

using namespace stackard;

std::string Json(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      // The cast matters where char is signed: the bytes of an accented letter would be negative
      // there, count as less than 0x20 and be escaped as control characters.
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // The escape is six characters and the closing null makes seven, so eight bytes are enough.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Joins what each returns for the items into a JSON array, with a comma before all but the first;
// no items give []. The function passed in must return JSON already, since nothing is quoted or
// escaped here.
template <typename T, typename F>
std::string List(const std::vector<T>& items, F each) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + each(items[i]);
  return out + "]";
}

std::string Strings(const std::vector<std::string>& items) {
  return List(items, [](const std::string& s) { return Json(s); });
}

template <typename N>
std::string Numbers(const std::vector<N>& items) {
  return List(items, [](N v) { return std::to_string(v); });
}

// Input in this file is written in UTF-8, while the program's functions work on code page 437
// bytes. Texts pass through here on the way in; the JSON is given the UTF-8 form.
std::string Bytes(const std::string& utf8) {
  return companion::Utf8ToCp437(utf8).bytes;
}

// The enum's value serves as the column number in the JSON, and the same value indexes the arrays
// of texts, so kCards must list its texts in the order of Field.
constexpr int kColumnOf(Field f) {
  return static_cast<int>(f);
}

// A card of the tests: its texts by column as the page shows them.
CardRecord CardOf(const std::array<std::string, kFieldCount>& texts) {
  CardRecord card;
  for (const CardField& f : kCardFields) {
    const std::string& t = texts[static_cast<std::size_t>(f.field)];
    if (f.field == Field::kQuantity) {
      // std::stoi throws on a text with no number, so a card's quantity must be filled in, and it
      // must fit 16 bits, -32768 to 32767.
      card.SetQuantity(static_cast<std::int16_t>(std::stoi(t)));
    } else {
      card.SetText(f.field, Bytes(t));
    }
  }
  return card;
}

// The sorted listing's order of `texts` in column `field`, as the program
// sorts its listing.
std::vector<int> ProgramOrder(Field field, const std::vector<std::string>& texts) {
  Listing listing;
  listing.Reset("All items", static_cast<int>(texts.size()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    CardRecord card;
    // The key is read back from a card and not taken from the input, so that the sort sees the
    // text as a record holds it.
    card.SetText(field, Bytes(texts[i]));
    // The record number is the text's place in the input, so the sorted numbers are the answer
    // itself: 1, 0 means that the second text comes first.
    listing.record_no[i] = static_cast<int>(i);
    listing.key[i] = card.Text(field);
  }
  listing.count = static_cast<int>(texts.size());
  SortListing(listing);
  return {listing.record_no.begin(), listing.record_no.begin() + listing.count};
}

// Sorts places in the input, not the texts. For 101, 12, 2, 10, 1 an answer of 4, 2, 3, 1, 0 reads
// as 1, 2, 10, 12, 101. The sort is stable, so numbers of which neither comes before the other
// keep their input order.
std::vector<int> NaturalOrder(const std::vector<std::string>& numbers) {
  std::vector<int> order(numbers.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&numbers](int a, int b) {
    return companion::CardNumberBefore(Bytes(numbers[a]), Bytes(numbers[b]));
  });
  return order;
}

// Texts drawn from a few short ones, so that equal keys come in long runs
// (the listing's order of equal keys is its own): `n` of them, seeded.
std::vector<std::string> Drawn(int n, unsigned seed, const std::vector<std::string>& from) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    // The unsigned product wraps by definition, so a seed gives the same texts on each run. The
    // low bits of such a generator repeat quickly, hence the shift. Seed 3 becomes 3310558080,
    // shifted 50515, and with two texts the remainder 1 picks the second. The list drawn from must
    // not be empty.
    seed = seed * 1103515245u + 12345u;
    out.push_back(from[(seed >> 16) % from.size()]);
  }
  return out;
}

std::string SortCases() {
  struct Case {
    std::string name;
    Field field;
    std::vector<std::string> texts;
  };
  // Near-equal texts on purpose: capitals against small letters, a trailing blank, an accent and
  // an empty text, which must not be taken for one another.
  const std::vector<std::string> teams = {"Cubs", "Braves", "cubs",   "Red Sox",
                                          "",     "Äpfel",  "Braves "};
  const std::vector<std::string> players = {"Peña, José", "Pena, Jose", "PEÑA, JOSÉ", "Ripken",
                                            "ripken",     "Müller",     "Zoë"};
  std::vector<Case> cases = {
      {"one card", Field::kTeam, {"Cubs"}},
      {"texts all different", Field::kPlayerName, {"b", "a", "d", "c", "B", "é", "e"}},
      {"capitals and accents by their bytes", Field::kTeam, teams},
      {"years", Field::kIssueYear, {"1989", "1952", "1989", "", "2001", "1952"}},
  };
  for (int n : {2, 3, 17, 64, 300, 1000, 2500}) {
    cases.push_back({"teams, " + std::to_string(n) + " cards", Field::kTeam,
                     Drawn(n, static_cast<unsigned>(n), teams)});
    // Both lists hold seven texts, so the same seed would draw the same places from each; the
    // factor gives the players a pattern of their own.
    cases.push_back({"players, " + std::to_string(n) + " cards", Field::kPlayerName,
                     Drawn(n, static_cast<unsigned>(n) * 7u, players)});
  }
  // Two keys only, in runs: the chains the sort merges and the long ones it
  // hands over to a plain sort.
  cases.push_back({"two keys, 4096 cards", Field::kPosition,
                   Drawn(4096, 3, std::vector<std::string>{"Pitcher", "Catcher"})});
  return List(cases, [](const Case& c) {
    // Descending is the ascending order turned round as a whole, not a second sort, so cards with
    // equal keys are reversed too: 1, 3, 0 becomes 0, 3, 1.
    std::vector<int> down = ProgramOrder(c.field, c.texts);
    std::reverse(down.begin(), down.end());
    return "{\"name\":" + Json(c.name) + ",\"column\":" + std::to_string(kColumnOf(c.field)) +
           ",\"texts\":" + Strings(c.texts) +
           ",\"ascending\":" + Numbers(ProgramOrder(c.field, c.texts)) +
           ",\"descending\":" + Numbers(down) + "}";
  });
}

// Only the ascending order is given here, and it comes from NaturalOrder, not from the listing's
// sort. The cases mix digits with letters before and after them, leading zeros, dashes, an accent,
// an empty number and one with no digits.
std::string CardNumberCases() {
  const std::vector<std::vector<std::string>> cases = {
      {"101", "12", "2", "10", "1"},
      {"12b", "12a", "13", "12"},
      {"T10", "T2", "T1", "2"},
      {"U7-10", "U7-9", "U10-1"},
      {"010", "9", "01", "1", "001", "0", "00"},
      {"T01", "T1", "T010", "T9"},
      {"é1", "e1", "E1"},
      {"T10", "12a", "101", "T2", "1", "12", "10", "T1", "2", "", "n/a"},
  };
  return List(cases, [](const std::vector<std::string>& numbers) {
    return "{\"column\":" + std::to_string(kColumnOf(Field::kCardNumber)) +
           ",\"texts\":" + Strings(numbers) + ",\"ascending\":" + Numbers(NaturalOrder(numbers)) +
           "}";
  });
}

// Cards by column: Issue Year, Issue Company, Type Set, Card #, Quantity,
// Player's Name, Team, Position, Key Phrase, Comment.
const std::vector<std::array<std::string, kFieldCount>> kCards = {{
    {"1989", "Topps", "Standard Issue", "1", "2", "Smith, John", "Atlanta Braves", "Pitcher",
     "rookie card", ""},
    {"1989", "Fleer", "Traded", "12a", "1", "Müller, Ümit", "Chicago Cubs", "Catcher", "",
     "corner dinged"},
    {"1990", "Donruss", "", "T10", "0", "Peña, José", "Boston Red Sox", "", "all-star game",
     "& 'quoted' & <i>x</i>"},
    {"2001", "Upper Deck", "Update", "101", "3", "ÉTIENNE, Zoë", "", "Shortstop", "",
     "traded twice"},
    {"", "", "", "", "-2", "", "", "", "", ""},
    {"1952", "Topps", "Standard Issue", "311", "7", "Mantle, Mickey", "New York Yankees",
     "Center Field", "", ""},
    {"1989", "topps", "Update", "2", "2", "Smithson, Ann", "Atlanta Braves", "Pitcher", "", ""},
}};

std::string FilterCases() {
  struct Typed {
    Field field;
    std::string text;
  };
  const std::vector<std::vector<Typed>> cases = {
      {{Field::kTeam, "braves"}},
      {{Field::kTeam, "ves"}},
      {{Field::kPlayerName, "smith"}},
      {{Field::kPlayerName, "th, j"}},
      {{Field::kPlayerName, "ü"}},
      {{Field::kPlayerName, "É"}},
      {{Field::kPlayerName, "é"}},
      {{Field::kIssueYear, "89"}},
      {{Field::kIssueYear, "9"}},
      {{Field::kIssueYear, " "}},
      {{Field::kIssueCompany, "TOPPS"}},
      {{Field::kCardNumber, "1"}},
      {{Field::kTeam, " "}},
      {{Field::kTeam, "<"}},
      {{Field::kComments, "&"}},
      {{Field::kComments, "<i>"}},
      {{Field::kQuantity, "2"}},
      {{Field::kQuantity, "02"}},
      {{Field::kQuantity, "x"}},
      {{Field::kQuantity, "2.5"}},
      {{Field::kQuantity, "-2"}},
      {{Field::kTeam, "braves"}, {Field::kQuantity, "2"}},
      {{Field::kTeam, "braves"}, {Field::kPlayerName, "ann"}},
  };
  std::vector<CardRecord> records;
  for (const auto& texts : kCards) records.push_back(CardOf(texts));
  return List(cases, [&records](const std::vector<Typed>& typed) {
    // Each search is kept twice: entries in the program's bytes for the search, shown in UTF-8 for
    // the JSON. Columns not typed in stay empty in both.
    std::array<std::string, kFieldCount> entries, shown;
    for (const Typed& t : typed) {
      entries[static_cast<std::size_t>(t.field)] = Bytes(t.text);
      shown[static_cast<std::size_t>(t.field)] = t.text;
    }
    const SearchParameters params = MakeSearchParameters(entries);
    // Holds places in kCards, which main prints under "cards", so the script can search the same
    // rows. An answer of 0, 6 means the cards of Smith and Smithson.
    std::vector<int> found;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (Matches(params, records[i])) found.push_back(static_cast<int>(i));
    }
    return "{\"typed\":" + Strings({shown.begin(), shown.end()}) + ",\"found\":" + Numbers(found) +
           "}";
  });
}

std::string QuantityCases() {
  // Gathered around the edges: halves and their near neighbours, both sides of 32767, signs alone,
  // blanks, leading zeros, and text before or after a number. No expected values stand here; the
  // program's answer is printed beside each text.
  const std::vector<std::string> typed = {
      "7",     " 3",    "+4",     "-2",  "2.5",  "3.5",      "2.51", "1.49",   "0.5",    "1.5",
      "-2.5",  "99999", "-99999", "abc", ".5",   "5.",       "  -0", "1e3",    "12x",    "32767",
      "32768", "",      "-",      "+",   "4.50", "4.500001", "007",  "2.4999", "6.5000", "1,5"};
  return List(typed, [](const std::string& t) {
    return "{\"typed\":" + Json(t) + ",\"value\":" + std::to_string(QuantityValue(Bytes(t))) + "}";
  });
}

std::string CountCases() {
  // Pairs of cards shown and cards in all, with the first never above the second; none, one and
  // many are there on either side.
  const std::vector<std::array<int, 2>> cases = {{0, 0}, {1, 1}, {0, 1},    {1, 5},
                                                 {2, 5}, {5, 5}, {0, 9999}, {9999, 9999}};
  return List(cases, [](const std::array<int, 2>& c) {
    return "{\"shown\":" + std::to_string(c[0]) + ",\"cards\":" + std::to_string(c[1]) +
           ",\"line\":" + Json(companion::CountLine(c[0], c[1])) + "}";
  });
}

}  // namespace

int main() {
  const companion::TableFacts facts = companion::CardTableFacts();
  // The eleven %s must match the arguments in number and order: five facts, then the six lists.
  // The name "sorts" is used twice, inside facts and for the sort cases. The temporary strings
  // behind c_str() live until the call has returned.
  std::printf(
      "{\"facts\":{\"widths\":%s,\"kinds\":%s,\"sorts\":%s,\"upper\":%s,\"glyphs\":%s},\n"
      "\"cards\":%s,\n\"sorts\":%s,\n\"cardNumbers\":%s,\n\"filters\":%s,\n"
      "\"quantities\":%s,\n\"counts\":%s}\n",
      Json(facts.widths).c_str(), Json(facts.kinds).c_str(), Json(facts.sorts).c_str(),
      Json(facts.upper).c_str(), Json(facts.glyphs).c_str(),
      List(kCards,
           [](const std::array<std::string, kFieldCount>& c) {
             return Strings({c.begin(), c.end()});
           })
          .c_str(),
      SortCases().c_str(), CardNumberCases().c_str(), FilterCases().c_str(),
      QuantityCases().c_str(), CountCases().c_str());
  return 0;
}
