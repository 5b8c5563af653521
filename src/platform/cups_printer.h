#pragma once
// The printer as the system's default print destination, reached through
// the CUPS spooler. One print job of the program is one spooler job of raw
// bytes, streamed as it is written.

#include <memory>
#include <string_view>

#include "platform/printer_port.h"

namespace stackard {

class CupsPrinterPort : public PrinterPort {
 public:
  CupsPrinterPort();
  ~CupsPrinterPort() override;
  CupsPrinterPort(const CupsPrinterPort&) = delete;
  CupsPrinterPort& operator=(const CupsPrinterPort&) = delete;

  bool Write(std::string_view bytes) override;
  // The default destination (or the one the open job goes to) exists, is
  // not stopped and accepts jobs.
  bool Ready() override;
  bool EndJob() override;
  // Hands over what was sent when the stream is still sound, so the pages
  // before the fault print; cancels the job otherwise.
  void AbortJob() override;

 private:
  struct Job;
  bool Open();
  void Cancel();

  std::unique_ptr<Job> job_;
};

}  // namespace stackard
