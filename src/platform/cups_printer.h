#pragma once
// The printer as the system's default print destination, reached through
// the CUPS spooler. One print job of the program is one spooler job. A raw
// queue (a text printer) gets the bytes exactly as written; any other queue
// gets the same pages as UTF-8 text, laid out one page to a sheet, for the
// spooler's own filters to render.
//
// The CUPS library is loaded at the first use, not at start-up; without it
// the printer is simply never ready. Every spooler call runs on a thread of
// its own and is given up after a bound of a few seconds, the wait hook
// being called meanwhile, so a spooler that does not answer cannot freeze
// the program.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bounded_worker.h"
#include "platform/printer_port.h"

namespace stackard {

class CupsPrinterPort : public PrinterPort {
 public:
  struct Options {
    std::string library = "libcups.so.2";
    // The longest the program waits for any one request to the spooler.
    std::chrono::milliseconds bound{5000};
  };

  CupsPrinterPort();
  explicit CupsPrinterPort(Options options);
  ~CupsPrinterPort() override;
  CupsPrinterPort(const CupsPrinterPort&) = delete;
  CupsPrinterPort& operator=(const CupsPrinterPort&) = delete;

  bool Write(std::string_view bytes) override;
  // The default destination (or the one the open job goes to) exists, is
  // not stopped and accepts jobs; what was written so far has reached it.
  bool Ready() override;
  bool EndJob() override;
  // Hands over what was sent when the stream is still sound, so the pages
  // before the fault print; cancels the job otherwise.
  void AbortJob() override;
  void SetWaitHook(std::function<void()> hook) override { hook_ = std::move(hook); }

  // The bytes a queue that is not raw receives for `cp437`: the same text in
  // UTF-8, line ends and form feeds kept.
  static std::string TextQueueBytes(std::string_view cp437);

 private:
  struct Job;

  // Runs `request` on the spooler's thread within the bound (see
  // BoundedWorker::Run), serving the wait hook meanwhile.
  bool CallSpooler(std::function<bool()> request);
  bool Open();
  bool Flush();
  // Closes the job's stream and cancels it at the spooler.
  void Cancel(const std::shared_ptr<Job>& job);

  Options options_;
  std::function<void()> hook_;
  // Every spooler request runs on this one thread (the CUPS library keeps
  // its connection state per thread).
  BoundedWorker spooler_;
  std::shared_ptr<Job> job_;  // the open job; its fields belong to the spooler's thread
  bool job_raw_ = true;
  bool job_broken_ = false;  // a request failed; the document cannot be completed
  std::string pending_;      // written, not yet sent
};

}  // namespace stackard
