/*
 * Writes card records as CSV or JSON Lines. Both formats walk kAllFields, which keeps the header,
 * the columns and the JSON keys in the same order. The Append functions add one piece to the
 * caller's string, and the Export functions build the whole text from them.
 */
#include "tools/companion/export.h"

#include <cstdio>

#include "tools/companion/card_text.h"
#include "tools/companion/csv.h"

namespace stackard::companion {

namespace {

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // character.
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace

void AppendCsvHeader(std::string& out) {
  for (Field f : kAllFields) {
    if (f != kAllFields.front()) out += ',';
    out += NameOf(f);
  }
  out += "\r\n";
}

void AppendCsvRow(std::string& out, const CardRecord& card) {
  for (Field f : kAllFields) {
    if (f != kAllFields.front()) out += ',';
    out += f == Field::kQuantity ? std::to_string(card.Quantity()) : CsvField(FieldUtf8(card, f));
  }
  out += "\r\n";
}

void AppendJsonLine(std::string& out, const CardRecord& card) {
  out += '{';
  for (Field f : kAllFields) {
    if (f != kAllFields.front()) out += ',';
    out += JsonString(NameOf(f));
    out += ':';
    // The quantity is a bare JSON number; the other fields are strings.
    out += f == Field::kQuantity ? std::to_string(card.Quantity()) : JsonString(FieldUtf8(card, f));
  }
  out += "}\n";
}

// With no cards the result is still the header row.
std::string ExportCsv(const std::vector<CardRecord>& cards) {
  std::string out;
  AppendCsvHeader(out);
  for (const CardRecord& card : cards) AppendCsvRow(out, card);
  return out;
}

std::string ExportJsonLines(const std::vector<CardRecord>& cards) {
  std::string out;
  for (const CardRecord& card : cards) AppendJsonLine(out, card);
  return out;
}

}  // namespace stackard::companion
