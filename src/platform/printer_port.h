#pragma once
// The line printer: bytes in, a status out. How the bytes reach paper is the
// backend's business.

#include <functional>
#include <string_view>

namespace stackard {

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends bytes of the current job, opening the job on the first write.
  // False on a fault: the printer cannot take them.
  virtual bool Write(std::string_view bytes) = 0;
  // Asks the printer's state; false when it is not fit to print.
  virtual bool Ready() = 0;
  // Completes the job that is open, if any; false when it could not be
  // handed over whole (the job is then gone).
  virtual bool EndJob() = 0;
  // Ends the job that is open, if any, after a fault. What was accepted
  // before the fault is kept when the backend can still deliver it whole;
  // otherwise the job is thrown away. Never leaves a job half open.
  virtual void AbortJob() = 0;
  // `hook` is called over and over while a request to the printer is in
  // progress, so the caller can serve the keyboard meanwhile; empty for none.
  // Printers that always answer at once never call it.
  virtual void SetWaitHook(std::function<void()> hook) {
    (void)hook;
  }  // NOLINT(performance-unnecessary-value-param): overriders keep it
};

}  // namespace stackard
