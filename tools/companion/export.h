#pragma once
// Every card as text for other programs, in file order.

#include <string>
#include <vector>

#include "store/card_record.h"

namespace stackard::companion {

// A header row with the ten field names, then one row per card; rows end
// with CR LF.
std::string ExportCsv(const std::vector<CardRecord>& cards);
// The same a row at a time, appended to `out`.
void AppendCsvHeader(std::string& out);
void AppendCsvRow(std::string& out, const CardRecord& card);
// One line of the JSON Lines, appended to `out`.
void AppendJsonLine(std::string& out, const CardRecord& card);

// One JSON object per line and card, with the same keys as the CSV header.
std::string ExportJsonLines(const std::vector<CardRecord>& cards);

}  // namespace stackard::companion
