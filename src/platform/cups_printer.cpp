#include "platform/cups_printer.h"

#include <cups/cups.h>

#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/shared_library.h"
#include "platform/utf8.h"

namespace stackard {

namespace {

constexpr const char* kJobTitle = "Stackard";
// What CUPS names a queue without a driver: bytes go to the device as they are.
constexpr const char* kRawModel = "Local Raw Printer";
// Written bytes are sent in pieces of about this size, and at every probe.
constexpr std::size_t kSendAt = 16 * 1024;

// One printed page of a listing (at most 62 lines of at most 80 characters)
// on one sheet of Letter or A4: 12 characters and 7 lines to the inch inside
// half-inch margins leave 90 x 70 on Letter and 87 x 74 on A4.
constexpr const char* kTextOptions[][2] = {
    {"cpi", "12"},         {"lpi", "7"},        {"page-top", "36"},
    {"page-bottom", "36"}, {"page-left", "36"}, {"page-right", "36"},
};

#define STACKARD_CUPS_FUNCTIONS(X) \
  X(cupsGetNamedDest)              \
  X(cupsGetOption)                 \
  X(cupsFreeDests)                 \
  X(cupsAddOption)                 \
  X(cupsFreeOptions)               \
  X(cupsServer)                    \
  X(ippPort)                       \
  X(cupsEncryption)                \
  X(httpConnect2)                  \
  X(httpSetTimeout)                \
  X(httpClose)                     \
  X(cupsCreateJob)                 \
  X(cupsStartDocument)             \
  X(cupsWriteRequestData)          \
  X(cupsFinishDocument)            \
  X(cupsCancelJob2)

// The functions of the CUPS library, which is loaded at the first print.
struct CupsApi {
#define STACKARD_CUPS_POINTER(f) \
  decltype(&::f) f = nullptr;  // NOLINT(bugprone-macro-parentheses): a name
  STACKARD_CUPS_FUNCTIONS(STACKARD_CUPS_POINTER)
#undef STACKARD_CUPS_POINTER

  // Null when the library or one of its functions is missing.
  static const CupsApi* Load(const std::string& soname) {
    return LoadApi<CupsApi>(soname, [](void* lib, CupsApi& api) {
      bool ok = true;
#define STACKARD_CUPS_BIND(f) ok = ok && BindFunction(lib, #f, api.f);
      STACKARD_CUPS_FUNCTIONS(STACKARD_CUPS_BIND)
#undef STACKARD_CUPS_BIND
      return ok;
    });
  }
};

// A wait on the spooler that passed its time: give it up.
int GiveUp(http_t*, void*) {
  return 0;
}

// A connection of its own to the spooler, whose every wait ends after
// `bound`; null when the spooler cannot be reached.
http_t* Connect(const CupsApi& c, std::chrono::milliseconds bound) {
  http_t* http = c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(),
                                1, static_cast<int>(bound.count()), nullptr);
  if (http != nullptr)
    c.httpSetTimeout(http, static_cast<double>(bound.count()) / 1000.0, &GiveUp, nullptr);
  return http;
}

struct Destination {
  bool ready = false;  // exists, not stopped, accepting jobs
  std::string name;
  bool raw = true;
};

// The destination `name` or, when null, the default one (lpoptions, LPDEST,
// PRINTER, the server's default). One printer's attributes, not the whole
// list: no browsing for network printers on every page.
Destination FindDestination(const CupsApi& c, http_t* http, const char* name) {
  Destination d;
  cups_dest_t* dest = c.cupsGetNamedDest(http, name, nullptr);
  if (dest == nullptr) return d;
  auto option = [&](const char* key) {
    return c.cupsGetOption(key, dest->num_options, dest->options);
  };
  const char* state = option("printer-state");
  const char* accepting = option("printer-is-accepting-jobs");
  const char* model = option("printer-make-and-model");
  bool stopped = state != nullptr && std::strcmp(state, "5") == 0;
  bool rejecting = accepting != nullptr && std::strcmp(accepting, "false") == 0;
  d.ready = !stopped && !rejecting;
  d.name = dest->name;
  d.raw = model != nullptr && std::strcmp(model, kRawModel) == 0;
  c.cupsFreeDests(1, dest);
  return d;
}

bool DestinationReady(const CupsApi& c, std::chrono::milliseconds bound, const char* name) {
  http_t* http = Connect(c, bound);
  if (http == nullptr) return false;
  bool ready = FindDestination(c, http, name).ready;
  c.httpClose(http);
  return ready;
}

}  // namespace

// Touched only by the spooler's thread once the job is handed to it.
struct CupsPrinterPort::Job {
  std::string printer;
  http_t* http = nullptr;  // a connection of its own: the document streams over it
  int id = 0;
  bool raw = true;
};

CupsPrinterPort::CupsPrinterPort() : CupsPrinterPort(Options{}) {}

CupsPrinterPort::CupsPrinterPort(Options options)
    : options_(std::move(options)), spooler_(options_.bound) {}

CupsPrinterPort::~CupsPrinterPort() {
  hook_ = nullptr;
  if (job_) {
    std::shared_ptr<Job> job = std::move(job_);
    Cancel(job);
  }
}

bool CupsPrinterPort::CallSpooler(std::function<bool()> request) {
  return spooler_.Run(std::move(request), hook_);
}

std::string CupsPrinterPort::TextQueueBytes(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 4);
  for (char ch : cp437) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\r' || b == '\n' || b == '\f' || (b >= 32 && b < 127)) {
      out += ch;
    } else {
      char32_t u = cp437::ToUnicode(b);
      utf8::Append(out, u == 0 ? U' ' : u);
    }
  }
  return out;
}

bool CupsPrinterPort::Open() {
  auto job = std::make_shared<Job>();
  const std::string lib = options_.library;
  const auto bound = options_.bound;
  bool ok = CallSpooler([lib, bound, job] {
    const CupsApi* c = CupsApi::Load(lib);
    if (c == nullptr) return false;
    job->http = Connect(*c, bound);
    if (job->http == nullptr) return false;
    Destination dest = FindDestination(*c, job->http, nullptr);
    if (!dest.ready) return false;
    job->printer = dest.name;
    job->raw = dest.raw;
    int num_options = 0;
    cups_option_t* options = nullptr;
    if (!job->raw) {
      for (const auto& [name, value] : kTextOptions)
        num_options = c->cupsAddOption(name, value, num_options, &options);
    }
    job->id = c->cupsCreateJob(job->http, job->printer.c_str(), kJobTitle, num_options, options);
    c->cupsFreeOptions(num_options, options);
    if (job->id == 0) return false;
    // Raw: the bytes reach the device exactly as written, nothing converted.
    const char* format = job->raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_TEXT;
    return c->cupsStartDocument(job->http, job->printer.c_str(), job->id, kJobTitle, format, 1) ==
           HTTP_STATUS_CONTINUE;
  });
  if (!ok) {
    Cancel(job);
    return false;
  }
  job_ = job;
  job_raw_ = job->raw;
  job_broken_ = false;
  pending_.clear();
  return true;
}

bool CupsPrinterPort::Write(std::string_view bytes) {
  if (!job_ && !Open()) return false;
  if (job_broken_) return false;
  if (job_raw_)
    pending_.append(bytes);
  else
    pending_ += TextQueueBytes(bytes);
  return pending_.size() < kSendAt || Flush();
}

bool CupsPrinterPort::Flush() {
  if (job_broken_) return false;
  if (pending_.empty()) return true;
  auto data = std::make_shared<std::string>(std::move(pending_));
  pending_.clear();
  const std::string lib = options_.library;
  bool ok = CallSpooler([lib, job = job_, data] {
    const CupsApi* c = CupsApi::Load(lib);
    return c != nullptr &&
           c->cupsWriteRequestData(job->http, data->data(), data->size()) == HTTP_STATUS_CONTINUE;
  });
  if (!ok) job_broken_ = true;
  return ok;
}

bool CupsPrinterPort::Ready() {
  const std::string lib = options_.library;
  const auto bound = options_.bound;
  if (job_) {
    if (!Flush()) return false;
    return CallSpooler([lib, bound, job = job_] {
      const CupsApi* c = CupsApi::Load(lib);
      return c != nullptr && DestinationReady(*c, bound, job->printer.c_str());
    });
  }
  return CallSpooler([lib, bound] {
    const CupsApi* c = CupsApi::Load(lib);
    return c != nullptr && DestinationReady(*c, bound, nullptr);
  });
}

bool CupsPrinterPort::EndJob() {
  if (!job_) return true;
  bool ok = Flush();
  std::shared_ptr<Job> job = std::move(job_);
  job_.reset();
  pending_.clear();
  if (ok) {
    const std::string lib = options_.library;
    ok = CallSpooler([lib, job] {
      const CupsApi* c = CupsApi::Load(lib);
      if (c == nullptr) return false;
      ipp_status_t status = c->cupsFinishDocument(job->http, job->printer.c_str());
      c->httpClose(job->http);
      job->http = nullptr;
      return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    });
  }
  if (!ok) Cancel(job);
  return ok;
}

void CupsPrinterPort::AbortJob() {
  if (job_) EndJob();
}

void CupsPrinterPort::Cancel(const std::shared_ptr<Job>& job) {
  const std::string lib = options_.library;
  const auto bound = options_.bound;
  auto cancel = [lib, bound, job] {
    const CupsApi* c = CupsApi::Load(lib);
    if (c == nullptr) return true;
    // The streaming connection is in the middle of a request: drop it and
    // cancel over another one.
    if (job->http != nullptr) c->httpClose(job->http);
    job->http = nullptr;
    if (job->id == 0) return true;
    if (http_t* http = Connect(*c, bound)) {
      c->cupsCancelJob2(http, job->printer.c_str(), job->id, 0);
      c->httpClose(http);
    }
    job->id = 0;
    return true;
  };
  // Behind a request that holds the spooler: done whenever that ends.
  spooler_.RunOrQueue(cancel, hook_);
}

}  // namespace stackard
