#pragma once
// The way text reaches the printer: lines of at most 80 characters ended by
// CR LF, pages ended by a form feed, a status after every piece.

#include <string_view>

#include "platform/printer_port.h"
#include "tui/ui.h"

namespace stackard {

inline constexpr int kPrinterWidth = 80;

class PrinterChannel {
 public:
  PrinterChannel(Ui& ui, PrinterPort& port) : ui_(ui), port_(port) {}

  // Sends a piece of text. A piece that would pass column 80 starts on a new
  // line; a line that reaches 80 characters is ended at once.
  void Print(std::string_view piece);
  // Carriage return, line feed.
  void LineEnd();
  // Print, then LineEnd.
  void Line(std::string_view piece);
  // A form feed on its own.
  void FormFeed();

  // False once the printer has reported a fault; nothing is sent after that.
  bool Ok() const { return ok_; }

 private:
  void Send(std::string_view bytes);

  Ui& ui_;
  PrinterPort& port_;
  int column_ = 0;  // printable characters on the current line
  bool ok_ = true;
};

}  // namespace stackard
