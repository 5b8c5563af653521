#pragma once
// A cupsd of the test's own: configuration, spool, logs and socket in a
// temporary directory, queues whose device is a small capture backend that
// stores each job in a file.

#include <cups/cups.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace stackard::testing {

namespace cups_fs = std::filesystem;

inline void WriteFile(const cups_fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

inline std::string ReadFile(const cups_fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls `done` until it holds or the generous limit passes.
template <typename F>
bool Eventually(F done) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < limit) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// A cupsd with its own configuration, spool, logs and socket, stopped and
// removed with the object.
class PrivateCups {
 public:
  PrivateCups() {
    cups_fs::permissions(root_, cups_fs::perms::owner_all | cups_fs::perms::group_read |
                                    cups_fs::perms::group_exec | cups_fs::perms::others_read |
                                    cups_fs::perms::others_exec);
    for (const char* d :
         {"conf", "spool", "tmp", "log", "cache", "state", "bin/backend", "out", "home"}) {
      cups_fs::create_directories(root_ / d);
    }
    // Filters run as an unprivileged user and need scratch files.
    chmod((root_ / "tmp").c_str(), 01777);
    // The scheduler's helper programs come from the system; the backends
    // directory holds only the capture backend.
    for (const char* d : {"filter", "daemon", "cgi-bin", "driver", "monitor", "notifier"}) {
      if (cups_fs::exists(cups_fs::path("/usr/lib/cups") / d))
        cups_fs::create_directory_symlink(cups_fs::path("/usr/lib/cups") / d, root_ / "bin" / d);
    }
    // Run without arguments it lists its device; otherwise it stores the job
    // (a file in argv[6] or standard input) at the path of its device URI.
    const cups_fs::path backend = root_ / "bin/backend/capture";
    WriteFile(backend,
              "#!/bin/sh\n"
              "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; fi\n"
              "out=\"${DEVICE_URI#capture:}\"\n"
              "if [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
              "mv \"$out.part\" \"$out\"\n");
    // Mode 0700 and owned by root: cupsd runs it as root, so it may write here.
    chmod(backend.c_str(), 0700);
    socket_ = (root_ / "cups.sock").string();
    const std::string r = root_.string();
    WriteFile(root_ / "conf/cupsd.conf",
              "LogLevel warn\n"
              "Listen " +
                  socket_ +
                  "\n"
                  "Browsing No\n"
                  "WebInterface No\n"
                  "DefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
                  "  </Limit>\n</Policy>\n");
    WriteFile(root_ / "conf/cups-files.conf", "ServerRoot " + r +
                                                  "/conf\n"
                                                  "ServerBin " +
                                                  r +
                                                  "/bin\n"
                                                  "RequestRoot " +
                                                  r +
                                                  "/spool\n"
                                                  "TempDir " +
                                                  r +
                                                  "/tmp\n"
                                                  "CacheDir " +
                                                  r +
                                                  "/cache\n"
                                                  "StateDir " +
                                                  r +
                                                  "/state\n"
                                                  "AccessLog " +
                                                  r +
                                                  "/log/access_log\n"
                                                  "ErrorLog " +
                                                  r +
                                                  "/log/error_log\n"
                                                  "PageLog " +
                                                  r +
                                                  "/log/page_log\n"
                                                  "SystemGroup root\n");

    // Every CUPS call of this process and of the tools goes to this server;
    // no user or system default of the machine gets in the way.
    for (const char* v : kCupsEnvironment) {
      const char* was = getenv(v);
      saved_env_.emplace_back(v, was ? std::optional<std::string>(was) : std::nullopt);
    }
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    setenv("CUPS_SERVERROOT", (root_ / "conf").c_str(), 1);
    setenv("HOME", (root_ / "home").c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    // This thread's libcups forgets the server of an earlier test.
    cupsSetServer(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
      std::string log = r + "/log/cupsd.out";
      if (freopen(log.c_str(), "w", stdout) == nullptr ||
          freopen(log.c_str(), "a", stderr) == nullptr)
        _exit(126);  // no log, no server: the test says the spooler did not start
      execlp("cupsd", "cupsd", "-f", "-c", (r + "/conf/cupsd.conf").c_str(), "-s",
             (r + "/conf/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) throw std::runtime_error("fork failed");
  }

  ~PrivateCups() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    for (const auto& [name, value] : saved_env_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Why a private cupsd cannot run here, or empty when it can.
  static std::string Unavailable() {
    if (geteuid() != 0) return "the capture backend must be owned by root: run as root";
    if (!Run("command -v cupsd >/dev/null 2>&1")) return "cupsd is not installed";
    return "";
  }

  // True once the scheduler answers; false if it died or never came up.
  bool WaitUntilRunning() {
    return Eventually([&] {
             int status = 0;
             if (waitpid(pid_, &status, WNOHANG) == pid_) {
               pid_ = -1;
               return true;  // ended: reported below
             }
             return Run("LC_ALL=C lpstat -r 2>/dev/null | grep -q '^scheduler is running'");
           }) &&
           pid_ > 0;
  }

  // Runs a command of the CUPS tools against this server.
  static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

  // The scheduler stops answering (its connections stay open) and goes on.
  void Freeze() const { kill(pid_, SIGSTOP); }
  void Thaw() const { kill(pid_, SIGCONT); }

  std::string Log() const {
    return ReadFile(root_ / "log/cupsd.out") + ReadFile(root_ / "log/error_log");
  }
  cups_fs::path Out(const std::string& name) const { return root_ / "out" / name; }
  // Adds a raw queue (no model: bytes go to the device unchanged).
  bool AddQueue(const std::string& name) const {
    return Run("lpadmin -p " + name + " -E -v capture:" + Out(name).string());
  }
  // Adds a queue with the driver `ppd`: CUPS's filters turn jobs into what
  // the model takes before the device gets them.
  bool AddModelQueue(const std::string& name, const cups_fs::path& ppd) const {
    return Run("lpadmin -p " + name + " -E -v capture:" + Out(name).string() + " -P " +
               ppd.string() + " 2>/dev/null");
  }

 private:
  static constexpr const char* kCupsEnvironment[] = {"CUPS_SERVER", "CUPS_SERVERROOT", "HOME",
                                                     "LPDEST", "PRINTER"};

  TempDir dir_{"cups", "/tmp"};  // short: the socket path has a length limit
  cups_fs::path root_ = dir_.path();
  std::string socket_;
  pid_t pid_ = -1;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
};

// Jobs of `queue` not yet completed.
inline int ActiveJobs(const std::string& queue) {
  const std::string jobs = ShellOutput("lpstat -o " + queue + " 2>/dev/null");
  return static_cast<int>(std::count(jobs.begin(), jobs.end(), '\n'));
}

}  // namespace stackard::testing
