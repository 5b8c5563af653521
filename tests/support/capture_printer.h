#pragma once
// A printer that keeps every byte it is sent and can be made to fail.

#include <string>
#include <string_view>

#include "platform/printer_port.h"
#include "support/fakes.h"

namespace stackard::testing {

class CapturePrinter : public PrinterPort {
 public:
  bool Write(std::string_view bytes) override;
  bool Ready() override {
    ++ready_calls;
    if (clock != nullptr) clock->ms += ready_ms;
    return ready && (fail_at_ready < 0 || ready_calls < fail_at_ready);
  }
  bool EndJob() override {
    if (job_open) ++jobs_ended;
    job_open = false;
    return !fail_end;
  }
  void AbortJob() override {
    if (job_open) ++jobs_aborted;
    job_open = false;
  }

  std::string bytes;       // everything accepted
  bool ready = true;       // what Ready() answers
  long fail_at_byte = -1;  // a write that would pass this many bytes fails
  int fail_at_ready = -1;  // Ready() answers false from this call on (counted from 1)
  bool fail_end = false;   // EndJob() reports the job lost
  int ready_calls = 0;
  bool job_open = false;
  int jobs_ended = 0;
  int jobs_aborted = 0;
  FixedClock* clock = nullptr;  // advanced by ready_ms at every Ready(): a slow probe
  int ready_ms = 0;
};

inline bool CapturePrinter::Write(std::string_view b) {
  job_open = true;
  if (fail_at_byte >= 0 && static_cast<long>(bytes.size() + b.size()) > fail_at_byte) {
    bytes.append(b.substr(0, static_cast<std::size_t>(fail_at_byte) - bytes.size()));
    return false;
  }
  bytes.append(b);
  return true;
}

}  // namespace stackard::testing
