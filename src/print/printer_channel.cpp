/*
 * Wraps text to the paper width and hands it to the port through Send, where the first failed
 * write silences the channel for the rest of its life.
 */
#include "print/printer_channel.h"

#include <string>

namespace stackard {

namespace {
constexpr std::string_view kLineEnd = "\r\n";

bool Printable(char c) {
  return static_cast<unsigned char>(c) >= 32;
}
}  // namespace

void PrinterChannel::Send(std::string_view bytes) {
  if (!ok_ || bytes.empty()) return;
  ok_ = port_.Write(bytes);
  // The job never reads keys, but F1 must be served while it runs.
  ui_.keyboard.Poll();
}

void PrinterChannel::Print(std::string_view piece) {
  if (!ok_) return;
  int printable = 0;
  for (char c : piece) printable += Printable(c) ? 1 : 0;
  std::string out;
  // Control bytes take no column. From column 70, a piece of 12 printable characters moves to a
  // new line, while one of 10 stays and ends the line at 80.
  if (column_ > 0 && column_ + printable > kPrinterWidth) {
    out += kLineEnd;
    column_ = 0;
  }
  for (char c : piece) {
    out += c;
    if (!Printable(c)) continue;
    if (++column_ == kPrinterWidth) {
      out += kLineEnd;
      column_ = 0;
    }
  }
  Send(out);
}

void PrinterChannel::LineEnd() {
  if (!ok_) return;
  column_ = 0;
  Send(kLineEnd);
}

void PrinterChannel::Line(std::string_view piece) {
  Print(piece);
  LineEnd();
}

void PrinterChannel::FormFeed() {
  Send("\f");
}

}  // namespace stackard
