/*
 * Reads a CSV checklist row by row, looks each row's card up among the keys of owned cards and
 * counts per set what is listed and held. The cards not held go either into the list's own store,
 * for the report, or out to a sink as the bytes they came in. HeldCards must be filled before
 * ReadChecklist runs, and ChecklistReport works from the finished list. A second part adds up each
 * card's copies in SpareTally and writes those beyond the first as a table or as CSV. Both parts
 * compare trimmed, upper-cased texts through length-prefixed keys.
 */
#include "tools/companion/checklist.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/cp437_case.h"
#include "tools/companion/card_text.h"
#include "tools/companion/csv.h"

namespace stackard::companion {

namespace {

constexpr std::array<Field, 3> kRequired = {Field::kIssueYear, Field::kIssueCompany,
                                            Field::kCardNumber};

// Only the blank is trimmed, not a tab; a text of blanks alone gives an empty view. The result
// points into the text given and lives no longer than it.
std::string_view TrimBoth(std::string_view s) {
  const std::size_t from = s.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

// A text as the match compares it, into `out`: no blanks at the ends,
// upper-cased. The strings are reused: a checklist has many rows.
void CompareForm(std::string_view s, std::string& out) {
  out.assign(TrimBoth(s));
  for (char& c : out) c = static_cast<char>(cp437::UpperCase(static_cast<std::uint8_t>(c)));
}

std::string Compared(std::string_view s) {
  std::string out;
  CompareForm(s, out);
  return out;
}

// The parts one after the other, each behind its length, so no two lists of
// parts give the same key. A null part is a type set not given.
void CardKey(std::string& key, std::initializer_list<const std::string*> parts) {
  // A length takes one byte, so each part must be shorter than 255 bytes, 255 being the mark of a
  // null part. Year "1987", company "AB" and a null part give 4 "1987" 2 "AB" 255.
  key.clear();
  for (const std::string* p : parts) {
    if (p == nullptr) {
      key += '\xFF';
      continue;
    }
    key += static_cast<char>(p->size());
    key += *p;
  }
}

bool Has(const std::vector<Field>& columns, Field f) {
  return std::find(columns.begin(), columns.end(), f) != columns.end();
}

// Where the card of a row or a record belongs: with its type set, or
// without it for a row that gives none (the key then ends at the number).
struct Identity {
  std::string year, company, type_set, number;
  const std::string& Key(bool with_type_set, std::string& key) const {
    // The type set goes last so that the key without it is a plain prefix of the key with it;
    // HeldCards depends on that order.
    CardKey(key, {&year, &company, &number});
    if (with_type_set) {
      key += static_cast<char>(type_set.size());
      key += type_set;
    }
    return key;
  }
};

// A held card's key up to its type set.
std::string_view WithoutTypeSet(std::string_view key) {
  std::size_t at = 0;
  // Hops over year, company and number by their length bytes: for 4 "1987" 2 "AB" 2 "12" the hops
  // are 5, 3 and 3, so the part is the first 11 bytes. The key must come from Identity::Key, or
  // the hops miss the part borders.
  for (int part = 0; part < 3; ++part) at += 1 + static_cast<unsigned char>(key[at]);
  return key.substr(0, at);
}

// Records get the same trimmed, upper-cased form that ReadChecklist gives its rows; if the two
// differed, owned cards would not be found.
Identity IdentityOf(const CardRecord& card) {
  return {Compared(card.Text(Field::kIssueYear)), Compared(card.Text(Field::kIssueCompany)),
          Compared(card.Text(Field::kTypeSet)), Compared(card.Text(Field::kCardNumber))};
}

// The bytes the reader takes from its source, kept from the start of the
// row at hand, so that a row not held can be written as it was given.
class RowBytes {
 public:
  explicit RowBytes(const CsvSource& inner) : inner_(inner) {}
  std::size_t Read(char* buf, std::size_t size) {
    const std::size_t n = inner_(buf, size);
    kept_.append(buf, n);
    // A line end can be split between two reads, "\r" closing one and "\n" opening the next, so
    // the skipping goes on here until some other byte turns up.
    if (between_rows_) SkipLineEnds();
    return n;
  }
  // The bytes from `begin` to `end` of the text; none of them dropped yet.
  std::string_view Bytes(std::size_t begin, std::size_t end) const {
    // Offsets count from the start of the whole text: with 300 bytes dropped, 320 to 350 lie at 20
    // to 50 in kept_. The view holds only until the next Read or DropTo.
    return std::string_view(kept_).substr(begin - at_, end - begin);
  }
  // Drops what comes before `end`, where a row ended.
  void DropTo(std::size_t end) {
    // With at_ already past `end` there is nothing left to drop, and the subtraction below would
    // wrap round.
    if (end < at_) return;
    kept_.erase(0, end - at_);
    at_ = end;
    between_rows_ = true;
    SkipLineEnds();
  }

 private:
  // The empty lines between two rows are not kept: the reader skips them.
  void SkipLineEnds() {
    std::size_t k = kept_.find_first_not_of("\r\n");
    // As long as nothing but line ends has come, the flag stays set and the next read goes on
    // skipping.
    if (k != std::string::npos) between_rows_ = false;
    if (k == std::string::npos) k = kept_.size();
    kept_.erase(0, k);
    at_ += k;
  }

  const CsvSource& inner_;
  std::string kept_;
  std::size_t at_ = 0;  // where kept_ begins in the text
  bool between_rows_ = false;
};

}  // namespace

void HeldCards::Add(const CardRecord& card) {
  if (card.Quantity() < 1) return;
  const Identity id = IdentityOf(card);
  const auto [number, added] = keys_.Insert(id.Key(true, key_));
  if (!added) return;
  // This view points into key_, which must not change until the insert below is done.
  const std::string_view part = WithoutTypeSet(key_);
  const std::size_t hash = TextHash(part);
  auto same = [&](std::uint32_t n) { return WithoutTypeSet(keys_.Text(n)) == part; };
  // Cards that differ only in their type set share this part. One of them is enough to answer a
  // lookup without a type set, so the first stays and the others are not indexed.
  if (without_.Find(hash, same) != NumberIndex::kNone) return;
  without_.Insert(number, hash,
                  [this](std::uint32_t n) { return TextHash(WithoutTypeSet(keys_.Text(n))); });
}

// The key must have been built by Identity::Key with the same `with_type_set`. Without one, a card
// counts as held whatever type set the owned card has.
bool HeldCards::Has(const std::string& key, bool with_type_set) const {
  if (with_type_set) return keys_.Find(key) != NumberIndex::kNone;
  return without_.Find(TextHash(key), [&](std::uint32_t n) {
    return WithoutTypeSet(keys_.Text(n)) == key;
  }) != NumberIndex::kNone;
}

// The store's pieces: an offset is the piece's number, then the place in it.
constexpr int kPieceBits = 20;
// The low 20 bits of an offset are the place and the bits above them the piece: 0x300010 is byte
// 16 of piece 3.
constexpr std::size_t kPiece = std::size_t{1} << kPieceBits;

void Checklist::AddMissing(std::size_t s, std::string_view number, std::string_view player) {
  // The link to the next card, then number and name, each behind a one-byte length: "12" and "Ed"
  // take 4 + 1 + 2 + 1 + 2 = 10 bytes.
  const std::size_t size = 4 + 1 + number.size() + 1 + player.size();
  // A card is never split between pieces, as the readers take it from one run of bytes. When it
  // does not fit, the rest of the piece stays unused and used_ jumps to the start of a new one.
  if (pieces_.empty() || pieces_.back().size() + size > kPiece) {
    used_ = static_cast<std::uint32_t>(pieces_.size() * kPiece);
    pieces_.emplace_back();
    pieces_.back().reserve(kPiece);
  }
  std::string& piece = pieces_.back();
  const std::uint32_t at = used_;
  const std::uint32_t none = ChecklistSet::kNone;
  piece.append(reinterpret_cast<const char*>(&none), 4);
  piece += static_cast<char>(number.size());
  piece += number;
  piece += static_cast<char>(player.size());
  piece += player;
  used_ += static_cast<std::uint32_t>(size);
  ChecklistSet& set = sets[s];
  if (set.last_missing == ChecklistSet::kNone) {
    set.first_missing = at;
  } else {
    // Overwrites the kNone link of the set's previous last card with this card's offset; cards of
    // other sets may lie between the two. The bytes are copied because a link can start at any
    // address, aligned or not.
    std::memcpy(pieces_[set.last_missing >> kPieceBits].data() + (set.last_missing & (kPiece - 1)),
                &at, 4);
  }
  set.last_missing = at;
  set.widest_missing = std::max(set.widest_missing, number.size());
}

void Checklist::ForEachMissing(
    const ChecklistSet& set,
    const std::function<void(std::string_view, std::string_view)>& each) const {
  auto number_at = [this](std::uint32_t at) {
    const char* p = pieces_[at >> kPieceBits].data() + (at & (kPiece - 1));
    return std::string_view(p + 5, static_cast<unsigned char>(p[4]));
  };
  // The set's cards by their places in the store, 4 bytes each, sorted.
  std::vector<std::uint32_t> order;
  for (std::uint32_t at = set.first_missing; at != ChecklistSet::kNone;) {
    order.push_back(at);
    std::memcpy(&at, pieces_[at >> kPieceBits].data() + (at & (kPiece - 1)), 4);
  }
  // The links give the cards in the order they were added, and a stable sort keeps that order
  // among equal numbers.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CardNumberBefore(number_at(a), number_at(b));
  });
  for (const std::uint32_t at : order) {
    const char* p = pieces_[at >> kPieceBits].data() + (at & (kPiece - 1));
    // The name's place depends on the number's length: for "12" the name's length is at byte 7 and
    // the name starts at byte 8.
    const auto number_size = static_cast<unsigned char>(p[4]);
    const auto player_size = static_cast<unsigned char>(p[5 + number_size]);
    each(std::string_view(p + 5, number_size), std::string_view(p + 6 + number_size, player_size));
  }
}

// A refused row does not end the reading, so that one run reports the problems of the later rows
// too. Rows already given to `wanted` are not taken back by a later refusal: the caller has to
// check Refused() after the return.
Checklist ReadChecklist(const CsvSource& source, const HeldCards& held, const ProblemSink& report,
                        const RowBytesSink& wanted) {
  Checklist list;
  int last_line = 0;
  auto problem = [&](int line, std::string reason) {
    // Several problems of one row carry the same line and count as one refused row.
    if (line != last_line) ++list.refused_rows;
    last_line = line;
    report({line, std::move(reason)});
  };
  RowBytes bytes(source);
  CsvReader reader(
      wanted ? CsvSource([&bytes](char* buf, std::size_t size) { return bytes.Read(buf, size); })
             : source);
  CsvRow row;
  const bool any = reader.Next(row);
  if (!reader.Foreign().empty()) {
    problem(1, reader.Foreign() + "; save it as CSV in UTF-8 and give that as the checklist");
    return list;
  }
  if (!any) {
    problem(1, "no header row: the first line must name the columns (" + ColumnList() + ")");
    return list;
  }
  std::vector<ImportProblem> header_problems;
  const std::vector<Field> columns = ReadColumns(row, header_problems);
  for (ImportProblem& p : header_problems) problem(p.line, std::move(p.reason));
  if (list.Refused()) return list;
  for (Field f : kRequired) {
    if (!Has(columns, f)) {
      problem(row.line, "no " + std::string(NameOf(f)) +
                            " column: a checklist names IssueYear, IssueCompany and CardNumber "
                            "at least");
    }
  }
  if (list.Refused()) return list;
  if (wanted) {
    // Starts at 0 and not at row.begin, so that what precedes the header's text goes out too. This
    // works only while nothing has been dropped yet.
    wanted(bytes.Bytes(0, row.end));
    bytes.DropTo(row.end);
  }
  const int header_line = row.line;

  const bool type_sets = Has(columns, Field::kTypeSet);
  std::unordered_map<std::string, std::size_t> set_of;
  // One buffer per column, reused by each row. The views in `text` point into these buffers and
  // are good only until the next row is converted.
  std::vector<Cp437Text> converted(columns.size());
  std::array<std::string_view, kFieldCount> text{};
  Identity id;
  std::string key;
  long long rows = 0;
  while (reader.Next(row)) {
    // Every row's bytes go once it is read, a refused one's too.
    struct DropRow {
      // Being a destructor, this runs on every `continue` and `break` as well as at the end of the
      // body: after `wanted` has had the row, and before the reader overwrites row.end.
      RowBytes* bytes;
      const CsvRow& row;
      ~DropRow() {
        if (bytes != nullptr) bytes->DropTo(row.end);
      }
    } drop{wanted ? &bytes : nullptr, row};
    if (++rows > kMaxChecklistCards) {
      problem(row.line,
              "the checklist lists more than " + std::to_string(kMaxChecklistCards) + " cards");
      break;
    }
    const int before = list.refused_rows;
    if (!row.error.empty()) {
      problem(row.line, row.error);
      continue;
    }
    if (row.fields.size() != columns.size()) {
      problem(row.line, RowWidthProblem(row.fields.size(), columns.size()));
      continue;
    }
    // A field without a column must read as empty, not as what an earlier row left there.
    text.fill({});
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const Field f = columns[i];
      Utf8ToCp437(row.fields[i], converted[i]);
      if (!converted[i].error.empty()) {
        problem(row.line, std::string(NameOf(f)) + ": " + converted[i].error);
        // Goes on with the next field, not the next row, so that each bad field of the row is
        // reported.
        continue;
      }
      const std::string_view t = TrimBoth(converted[i].bytes);
      const auto width = static_cast<std::size_t>(RecordSpanOf(f).width);
      // The match makes no use of the quantity, so its length does not matter here.
      if (f != Field::kQuantity && t.size() > width) {
        problem(row.line, std::string(NameOf(f)) + " is " + std::to_string(t.size()) +
                              " characters long; the field holds " + std::to_string(width));
        continue;
      }
      text[static_cast<std::size_t>(f)] = t;
    }
    for (Field f : kRequired) {
      // A field that failed above is still empty in `text`; without the check on `before` it would
      // be reported as missing too.
      if (list.refused_rows == before && text[static_cast<std::size_t>(f)].empty()) {
        problem(row.line, "no " + std::string(NameOf(f)) + " given");
      }
    }
    if (list.refused_rows != before) continue;

    auto of = [&text](Field f) { return text[static_cast<std::size_t>(f)]; };
    const bool given = type_sets && !of(Field::kTypeSet).empty();
    CompareForm(of(Field::kIssueYear), id.year);
    CompareForm(of(Field::kIssueCompany), id.company);
    CompareForm(of(Field::kTypeSet), id.type_set);
    CompareForm(of(Field::kCardNumber), id.number);
    // A row without a type set gets the null mark, so "1987, AB" and "1987, AB, Base" are counted
    // as two sets even within one checklist.
    CardKey(key, {&id.year, &id.company, given ? &id.type_set : nullptr});
    auto found = set_of.find(key);
    if (found == set_of.end()) {
      if (list.sets.size() == kMaxChecklistSets) {
        problem(row.line,
                "the checklist names more than " + std::to_string(kMaxChecklistSets) + " sets");
        break;
      }
      found = set_of.emplace(key, list.sets.size()).first;
      list.sets.push_back({std::string(of(Field::kIssueYear)),
                           std::string(of(Field::kIssueCompany)),
                           given ? std::string(of(Field::kTypeSet)) : "", 0, 0, ChecklistSet::kNone,
                           ChecklistSet::kNone});
    }
    ChecklistSet& set = list.sets[found->second];
    ++set.listed;
    // Rebuilds `key` as a card key; set_of holds its own copy of the set key. A card listed on two
    // rows counts twice, in `listed` and, if owned, in `held`.
    const bool is_held = held.Has(id.Key(given, key), given);
    if (is_held) {
      ++set.held;
    } else if (wanted) {
      // After the first refused row no more rows are passed on or stored, but they are still
      // checked.
      if (!list.Refused()) wanted(bytes.Bytes(row.begin, row.end));
    } else if (!list.Refused()) {
      list.AddMissing(found->second, of(Field::kCardNumber), of(Field::kPlayerName));
    }
  }
  if (rows == 0 && !list.Refused()) {
    problem(header_line, "the checklist lists no card: one row per card follows the header");
  }
  if (list.Refused()) list.sets.clear();
  return list;
}

int PercentHeld(const ChecklistSet& set) {
  if (set.listed == 0) return 0;
  // Integer division rounds down: 199 of 200 gives 99, and 100 appears only when every listed card
  // is held.
  return static_cast<int>(set.held * 100 / set.listed);
}

void ChecklistReport(const Checklist& list, const RowBytesSink& write) {
  std::string out;
  for (const ChecklistSet& set : list.sets) {
    if (&set != &list.sets.front()) out += '\n';
    std::string name = set.year + ", " + set.company;
    if (!set.type_set.empty()) name += ", " + set.type_set;
    out += "Set: " + Cp437ToUtf8(name) + '\n';
    out += "Cards listed: " + std::to_string(set.listed) + ", owned: " + std::to_string(set.held) +
           ", complete: " + std::to_string(PercentHeld(set)) + "%\n";
    if (set.held == set.listed) {
      out += "Missing: none\n";
      continue;
    }
    // The column is at least as wide as its heading. A list read with `wanted` has no stored
    // cards, so it would show the count and the heading with no lines below.
    const std::size_t number_w = std::max(std::string_view("Card #").size(), set.widest_missing);
    out += "Missing: " + Plural(set.listed - set.held, "card", "cards") + "\n";
    out += "  " + PadRight("Card #", number_w) + "  Player's Name\n";
    list.ForEachMissing(set, [&](std::string_view number, std::string_view player) {
      std::string line = "  " + PadRight(number, number_w) + "  " + Cp437ToUtf8(player);
      while (line.ends_with(' ')) line.pop_back();
      out += line + '\n';
      // Checked at each card, so that one set with very many missing cards does not build up in
      // memory.
      if (out.size() >= 65536) {
        write(out);
        out.clear();
      }
    });
  }
  if (!out.empty()) write(out);
}

namespace {

// The key that makes records one card, into `key`; false when the record
// names no card.
bool SpareKey(const CardRecord& card, std::string& key) {
  const Identity id = IdentityOf(card);
  // An unnumbered card is stored as "n/a": such cards cannot be told apart.
  if (id.number.empty() || id.number == "N/A") return false;
  const std::string player = Compared(card.Text(Field::kPlayerName));
  // A blank type set is a part of length 0 here, not a null one: it matches only records whose
  // type set is blank too.
  CardKey(key, {&id.year, &id.company, &id.type_set, &id.number, &player});
  return true;
}

}  // namespace

void SpareTally::Add(std::uint64_t number, const CardRecord& card) {
  if (!SpareKey(card, key_)) return;
  const std::size_t hash = TextHash(key_);
  const std::uint32_t found = index_.Find(hash, [&](std::uint32_t n) {
    // The hash is compared first because reading a record costs more; the full key then settles
    // two cards that share a hash.
    return held_[n].hash == hash && SpareKey(records_.Read(held_[n].record), other_) &&
           other_ == key_;
  });
  std::uint32_t at = found;
  if (found == NumberIndex::kNone) {
    if (held_.size() == NumberIndex::kNone) throw std::bad_alloc();
    at = static_cast<std::uint32_t>(held_.size());
    // The entry goes into held_ before its position goes into index_, since the index asks held_
    // for hashes by position.
    held_.push_back({hash, 0, number});
    index_.Insert(at, hash, [this](std::uint32_t n) { return held_[n].hash; });
  }
  // A record with a quantity below 1 adds nothing, yet it can be the card's first record:
  // quantities 0 and 2 give one spare, shown with the texts of the first.
  if (card.Quantity() >= 1) held_[at].copies += card.Quantity();
}

void SpareTally::ForEachSpare(
    const std::function<void(const CardRecord& card, long long spares)>& each) {
  for (const Held& h : held_) {
    if (h.copies > 1) each(records_.Read(h.record), h.copies - 1);
  }
}

namespace {

// The order is shared with kHeads in WriteSparesText, where heading k stands above field k.
constexpr std::array<Field, 7> kSpareFields = {
    Field::kIssueYear,  Field::kIssueCompany, Field::kTypeSet, Field::kCardNumber,
    Field::kPlayerName, Field::kTeam,         Field::kPosition};

// Gives `out` to `write` once it has grown large.
void Spill(std::string& out, const RowBytesSink& write) {
  if (out.size() < 65536) return;
  write(out);
  out.clear();
}

}  // namespace

void WriteSparesText(SpareTally& tally, const RowBytesSink& write) {
  static constexpr std::array<std::string_view, 7> kHeads = {
      "Issue year", "Issue company", "Type set", "Card #", "Player's name", "Team", "Position"};
  // First the total and the widths, then the lines: the cards are read twice.
  std::array<std::size_t, 7> width{};
  for (std::size_t k = 0; k < width.size(); ++k) width[k] = kHeads[k].size();
  long long total = 0, cards = 0;
  // This pass and the one below must see the same cards, or the total and widths would not fit the
  // lines; nothing may be added to the tally between them.
  tally.ForEachSpare([&](const CardRecord& card, long long spares) {
    total += spares;
    ++cards;
    for (std::size_t k = 0; k < width.size(); ++k) {
      width[k] = std::max(width[k], Trimmed(card.Text(kSpareFields[k])).size());
    }
  });
  std::string out =
      Plural(total, "spare", "spares") + " of " + Plural(cards, "card", "cards") + "\n";
  if (cards > 0) {
    auto line = [&](auto cell, const std::string& count) {
      std::string text;
      for (std::size_t k = 0; k < width.size(); ++k) text += PadRight(cell(k), width[k]) + "  ";
      text += count;
      while (text.ends_with(' ')) text.pop_back();
      return text + '\n';
    };
    out += '\n';
    out += line([](std::size_t k) { return kHeads[k]; }, "Spares");
    tally.ForEachSpare([&](const CardRecord& card, long long spares) {
      out += line([&](std::size_t k) { return Trimmed(card.Text(kSpareFields[k])); },
                  std::to_string(spares));
      Spill(out, write);
    });
  }
  // Can be an empty piece when Spill has just emptied `out`, so a sink has to accept one.
  write(out);
}

void WriteSparesCsv(SpareTally& tally, const RowBytesSink& write) {
  std::string out;
  for (Field f : kSpareFields) out += std::string(NameOf(f)) + ',';
  out += std::string(NameOf(Field::kQuantity)) + "\r\n";
  tally.ForEachSpare([&](const CardRecord& card, long long spares) {
    std::string texts;
    for (Field f : kSpareFields) texts += CsvField(FieldUtf8(card, f)) + ',';
    // A quantity holds at most 32767: more copies go on further rows, so
    // that the file imports.
    constexpr long long kMostPerRow = 32767;
    // 70000 spares become rows of 32767, 32767 and 4466, all with the same texts.
    for (long long left = spares; left > 0; left -= kMostPerRow) {
      out += texts + std::to_string(std::min(left, kMostPerRow)) + "\r\n";
      Spill(out, write);
    }
  });
  write(out);
}

}  // namespace stackard::companion
