#include "platform/cups_printer.h"

#include <cups/cups.h>

#include <cstring>
#include <string>

namespace stackard {

namespace {

constexpr const char* kJobTitle = "Stackard";

// The printer's name when it is fit to print: `name` or, when null, the
// default destination (lpoptions, LPDEST, PRINTER, the server's default).
bool DestinationReady(const char* name, std::string* found) {
  // One printer's attributes, not the whole list: no browsing for network
  // printers on every page.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr);
  if (dest == nullptr) return false;
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  bool stopped = state != nullptr && std::strcmp(state, "5") == 0;
  bool rejecting = accepting != nullptr && std::strcmp(accepting, "false") == 0;
  if (found != nullptr) *found = dest->name;
  cupsFreeDests(1, dest);
  return !stopped && !rejecting;
}

}  // namespace

struct CupsPrinterPort::Job {
  std::string printer;
  http_t* http = nullptr;  // a connection of its own: the document streams over it
  int id = 0;
  bool broken = false;  // a request failed; the document cannot be completed

  ~Job() {
    if (http != nullptr) httpClose(http);
  }
};

CupsPrinterPort::CupsPrinterPort() = default;

CupsPrinterPort::~CupsPrinterPort() {
  Cancel();
}

bool CupsPrinterPort::Ready() {
  if (job_) return !job_->broken && DestinationReady(job_->printer.c_str(), nullptr);
  return DestinationReady(nullptr, nullptr);
}

bool CupsPrinterPort::Open() {
  auto job = std::make_unique<Job>();
  if (!DestinationReady(nullptr, &job->printer)) return false;
  job->http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000,
                           nullptr);
  if (job->http == nullptr) return false;
  job->id = cupsCreateJob(job->http, job->printer.c_str(), kJobTitle, 0, nullptr);
  if (job->id == 0) return false;
  job_ = std::move(job);
  // Raw: the bytes reach the device exactly as written, nothing converted.
  if (cupsStartDocument(job_->http, job_->printer.c_str(), job_->id, kJobTitle, CUPS_FORMAT_RAW,
                        1) != HTTP_STATUS_CONTINUE) {
    job_->broken = true;
    return false;
  }
  return true;
}

bool CupsPrinterPort::Write(std::string_view bytes) {
  if (!job_ && !Open()) return false;
  if (job_->broken) return false;
  if (cupsWriteRequestData(job_->http, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
    job_->broken = true;
    return false;
  }
  return true;
}

bool CupsPrinterPort::EndJob() {
  if (!job_) return true;
  if (job_->broken ||
      cupsFinishDocument(job_->http, job_->printer.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    Cancel();
    return false;
  }
  job_.reset();
  return true;
}

void CupsPrinterPort::AbortJob() {
  if (job_) EndJob();
}

void CupsPrinterPort::Cancel() {
  if (!job_) return;
  // The streaming connection is in the middle of a request: drop it and
  // cancel over the ordinary one.
  httpClose(job_->http);
  job_->http = nullptr;
  cupsCancelJob2(CUPS_HTTP_DEFAULT, job_->printer.c_str(), job_->id, 0);
  job_.reset();
}

}  // namespace stackard
