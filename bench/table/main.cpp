// The benchmark table: every user action on generated inventories, each
// against its peer, measured side by side in one run.
//   stackard_bench [--quick] [--json FILE] [--only KIND,...]

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pty.h"
#include "sections.h"

namespace {

using stackard::bench::Row;

// Gathers the rows of four benchmark sections through one callback that keeps the kinds asked for,
// then prints them and, on request, saves them as JSON. The sections share one Options value: the
// library section gets it writable and the end-to-end section reads the sort size left there, so
// the library section runs first. Results go to standard output, progress and errors to standard
// error. The exit status is 2 for bad arguments and 1 for an exception; a missed goal does not
// change it.
std::string Figure(double v, const std::string& unit) {
  char buf[64];
  if (unit == "ms") {
    // Precision falls as the time grows: 0.25 prints as 0.250 ms, 12.5 as 12.50 ms and 250.4 as
    // 250 ms.
    std::snprintf(buf, sizeof buf, v < 1 ? "%.3f ms" : v < 100 ? "%.2f ms" : "%.0f ms", v);
  } else {
    std::snprintf(buf, sizeof buf, "%.0f %s", v, unit.c_str());
  }
  return buf;
}

std::string Ratio(double r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2fx", r);
  return buf;
}

void PrintTable(const std::vector<Row>& rows) {
  // Both headings are nine characters long, so a column of short names still fits its heading.
  std::size_t op = 9, peer = 9;
  for (const Row& r : rows) {
    op = std::max(op, r.operation.size());
    peer = std::max(peer, r.peer_name.size());
  }
  std::printf("%-*s  %11s  %11s  %-*s  %7s  %7s  %s\n", static_cast<int>(op), "operation",
              "Stackard", "peer", static_cast<int>(peer), "peer name", "ratio", "goal", "met");
  for (const Row& r : rows) {
    const std::string goal = r.goal ? Ratio(*r.goal) : "-";
    // The temporary strings live until the call ends, which keeps their c_str() pointers valid.
    // The goal is tested before Met(), because Met() is also true for a row without one.
    std::printf("%-*s  %11s  %11s  %-*s  %7s  %7s  %s\n", static_cast<int>(op), r.operation.c_str(),
                Figure(r.stackard, r.unit).c_str(), Figure(r.peer, r.unit).c_str(),
                static_cast<int>(peer), r.peer_name.c_str(), Ratio(r.ratio).c_str(), goal.c_str(),
                !r.goal   ? "-"
                : r.Met() ? "yes"
                          : "NO");
  }
}

// The cores this run may use (its affinity mask, as a container or taskset
// limits it), not the machine's.
int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Pid 0 asks for the caller's own mask. If the call fails, the count of online processors stands
  // in, which ignores any affinity limit.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

std::string Json(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // The backslash goes in ahead of the character it escapes, so 5" is written as "5\"".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Number(double v) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(v)) return "null";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

void WriteJson(const std::string& path, const std::vector<Row>& rows) {
  std::ofstream out(path);
  out << "[\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    out << "  {\"operation\": " << Json(r.operation) << ", \"stackard\": " << Number(r.stackard)
        << ", \"peer\": " << Number(r.peer) << ", \"peer_name\": " << Json(r.peer_name)
        << ", \"unit\": " << Json(r.unit) << ", \"ratio\": " << Number(r.ratio)
        << ", \"goal\": " << (r.goal ? Number(*r.goal) : "null") << "}"
        << (i + 1 < rows.size() ? ",\n" : "\n");
  }
  out << "]\n";
  // A stream that could not be opened stays failed through every insertion, so one test at the end
  // catches it.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

namespace {

int Main(int argc, char** argv) {
  stackard::bench::Options o;
  o.stackard_binary = STACKARD_BINARY;
  o.minimal_binary = MINIMAL_CURSES_BINARY;
  o.import_binary = STACKARD_IMPORT_BINARY;
  std::string json;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      o.quick = true;
      o.rounds = 1;
      o.e2e_rounds = 1;
      // This is a static member shared by every Pty, so it has to be set before the sections run.
      stackard::bench::Pty::quiet_ms = 15;
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      const std::string list = argv[++i];
      for (std::size_t at = 0; at <= list.size();) {
        // A missing comma gives npos, which min turns into the end of the list. For "sort,page"
        // the commas are taken at 4 and 9, giving "sort" and "page"; at then becomes 10 and the
        // loop ends.
        const std::size_t comma = std::min(list.find(',', at), list.size());
        o.only.push_back(list.substr(at, comma - at));
        at = comma + 1;
      }
    } else if (std::strcmp(argv[i], "--json") == 0 && i + 1 < argc) {
      json = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--quick] [--json FILE] [--only KIND,...]\n"
                   "  kinds: sort search compact keystroke start-up memory scaling page import\n",
                   argv[0]);
      return 2;
    }
  }
  std::vector<Row> rows;
  try {
    auto add = [&rows, &o](Row r) {
      // For "page: size of 300 cards" the kind is "page"; without a colon it is the whole name.
      const std::string kind = r.operation.substr(0, r.operation.find(':'));
      const bool scaling = r.operation.find(", scaling,") != std::string::npos;
      // A scaling row answers to two names, its own kind and "scaling", so either one selects it.
      if (!o.Wants(kind) && !(scaling && o.Wants("scaling"))) return;
      std::fprintf(stderr, ".");
      rows.push_back(std::move(r));
    };
    stackard::bench::LibraryRows(o, add);
    stackard::bench::EndToEndRows(o, add);
    stackard::bench::PageRows(o, add);
    stackard::bench::CompanionRows(o, add);
    std::fprintf(stderr, "\n");
  } catch (const std::exception& e) {
    // The leading newline ends the line of progress dots. Rows gathered before the failure are
    // neither printed nor saved.
    std::fprintf(stderr, "\nbenchmark failed: %s\n", e.what());
    return 1;
  }
  if (o.quick) {
    // Small inventories and one round: the figures would measure nothing.
    std::printf("quick run: each of the %zu rows works\n", rows.size());
    for (const Row& r : rows)
      std::printf("  %s, against %s\n", r.operation.c_str(), r.peer_name.c_str());
  } else {
    std::printf("%d cores\n", UsableCores());
    PrintTable(rows);
  }
  // Comes after the printing, so a file that cannot be written does not cost the reader the table.
  if (!json.empty()) WriteJson(json, rows);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {  // the table's file cannot be written
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    return 1;
  }
}
