// A real full disk: a small tmpfs, mounted in a mount namespace of a child
// process of its own (so nothing outside sees it, and it goes with the
// child), filled up, and the application run on it. Needs root; skipped
// with the reason otherwise.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "support/child_process.h"
#include "support/direct_ui.h"
#include "support/form_keys.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

// Fills the file system of `dir` up to the last byte.
void FillUp(const std::filesystem::path& dir) {
  std::FILE* f = std::fopen((dir / "filler").c_str(), "wb");
  if (!f) return;
  std::setvbuf(f, nullptr, _IONBF, 0);
  std::string block(4096, 'f');
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
  }
  while (std::fputc('f', f) != EOF) {
  }
  std::fclose(f);
}

// Runs the keys on the cards in `dir`; "ok" or the message the run ended with.
std::string RunApp(TestApp& t, void (*keys)(ScriptedTerminal&)) {
  keys(t.term);
  try {
    t.Run();
  } catch (const FatalError& e) {
    return e.what();
  }
  return "ok";
}

void DeleteFirst(ScriptedTerminal& term) {
  term.Press(key::kSpace).Press(key::kEnter).Press(key::kEnter).Press(key::kEnter);
  term.Press(key::kF8).Press(key::Char('y'));
}

void AddOne(ScriptedTerminal& term) {
  EnterEveryRow(term.Press(key::kSpace).Press(key::kDown).Press(key::kEnter));
}

// In the child: one line per finding, "skip <reason>" when no tmpfs could be had.
std::string InChild() {
  std::ostringstream out;
  if (::geteuid() != 0) return "skip not running as root";
  if (::unshare(CLONE_NEWNS) != 0) return std::string("skip unshare: ") + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("skip private mounts: ") + std::strerror(errno);
  }
  // 13 records end 196 bytes short of a page: the next one needs a new page.
  const std::string cards = FileOf(Numbered(13));
  {
    TestApp t;
    if (::mount("tmpfs", t.dir.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
      return std::string("skip mount tmpfs: ") + std::strerror(errno);
    }
    t.dir.Write("Stackard.Dat", cards);
    FillUp(t.dir.path());
    out << "delete: " << RunApp(t, DeleteFirst) << "\n";
    out << "delete kept the file: " << (t.DataFile() == cards) << "\n";
    out << "delete left Temp.Dat: " << t.dir.Exists("Temp.Dat") << "\n";
    ::umount2(t.dir.path().c_str(), MNT_DETACH);  // the application may hold the file open
  }
  {
    TestApp t;
    ::mount("tmpfs", t.dir.path().c_str(), "tmpfs", 0, "size=64k");
    t.dir.Write("Stackard.Dat", cards);
    FillUp(t.dir.path());
    out << "add: " << RunApp(t, AddOne) << "\n";
    out << "add kept the file: " << (t.DataFile() == cards) << "\n";
    // Room again: the same deletion goes through.
    std::filesystem::remove(t.dir / "filler");
    TestApp again;
    again.config.dir = t.dir.path();
    out << "with room: " << RunApp(again, DeleteFirst) << "\n";
    out << "with room, records: " << t.DataFile().size() / kRecordSize << "\n";
    ::umount2(t.dir.path().c_str(), MNT_DETACH);  // the application may hold the file open
  }
  return out.str();
}

TEST(FullDisk, NothingIsLostAndTheRunEndsWithTheReason) {
  const std::string report = InChildProcess(InChild);
  if (report.starts_with("skip ")) GTEST_SKIP() << report.substr(5);
  EXPECT_EQ(report,
            "delete: cannot write the scratch file \"Temp.Dat\": No space left on device; the "
            "inventory file is unchanged\n"
            "delete kept the file: 1\n"
            "delete left Temp.Dat: 0\n"
            "add: cannot write \"Stackard.Dat\": No space left on device\n"
            "add kept the file: 1\n"
            "with room: ok\n"
            "with room, records: 12\n");
}

}  // namespace
}  // namespace stackard::testing
