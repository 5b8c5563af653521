// Every file call of adding, changing and deleting a card, run through the
// whole application: the calls and their order (what reaches the disk
// before what), a failure injected at each of them, and the program killed
// before each of them, with what a crash there could leave on the disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cards/delete_item.h"
#include "store/compact.h"
#include "support/bare_ui.h"
#include "support/direct_ui.h"
#include "support/form_keys.h"
#include "support/seam_ops.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

std::vector<std::string> Records(const std::string& data) {
  std::vector<std::string> r;
  for (std::size_t at = 0; at + kRecordSize <= data.size(); at += kRecordSize) {
    r.push_back(data.substr(at, kRecordSize));
  }
  return r;
}

std::string Joined(const std::vector<std::string>& records) {
  std::string s;
  for (const std::string& r : records) s += r;
  return s;
}

// What the user does, from the title page on, with `cards` in the file.
struct Change {
  const char* name;
  int cards;
  void (*keys)(ScriptedTerminal& term);
};

void ToBrowser(ScriptedTerminal& term) {
  // Title page, "See items", all items, the first order.
  term.Press(key::kSpace).Press(key::kEnter).Press(key::kEnter).Press(key::kEnter);
}

const Change kChanges[] = {
    {"the first card of a new file", 0,
     [](ScriptedTerminal& term) { EnterEveryRow(term.Press(key::kSpace).Press(key::kEnter)); }},
    {"a card added", 3,
     [](ScriptedTerminal& term) {
       EnterEveryRow(term.Press(key::kSpace).Press(key::kDown).Press(key::kEnter));
     }},
    {"a card changed", 3,
     [](ScriptedTerminal& term) {
       ToBrowser(term);
       term.Press(key::kF4).Press(key::kEnter).Type("1999").Press(key::kEnter);
     }},
    {"a card deleted", 3,
     [](ScriptedTerminal& term) {
       ToBrowser(term);
       term.Press(key::kF8).Press(key::Char('y'));
     }},
    {"the last card deleted", 1,
     [](ScriptedTerminal& term) {
       ToBrowser(term);
       term.Press(key::kF8).Press(key::Char('y'));
     }},
};

// One run of the application with its file calls through the seam.
struct Trial {
  explicit Trial(const Change& c) {
    if (c.cards > 0) t.WriteCards(Numbered(c.cards));
    before = t.dir.Exists("Stackard.Dat") ? t.DataFile() : "";
    ops = std::make_unique<SeamOps>(t.dir.path());
    ops->real_syncs = false;
    t.config.file_ops = ops.get();
    c.keys(t.term);
  }
  // Runs to the end of the script; the message the program ends with, or "".
  std::string Run() {
    try {
      t.Run();
    } catch (const FatalError& e) {
      return e.what();
    }
    return "";
  }
  std::string DataFile() const { return t.dir.Exists("Stackard.Dat") ? t.DataFile() : ""; }

  std::unique_ptr<SeamOps> ops;  // outlives the application that calls it
  TestApp t;
  std::string before;
};

// The change made without a fault: its calls and the file it leaves.
struct Reference {
  std::vector<std::string> calls;
  std::string after;
};

Reference ReferenceRun(const Change& c) {
  Trial trial(c);
  EXPECT_EQ(trial.Run(), "") << c.name;
  EXPECT_NE(trial.DataFile(), trial.before) << c.name;
  return {trial.ops->calls, trial.DataFile()};
}

// Record 1 marked for deletion: the state between the mark and the rename.
std::string FirstMarked(const std::string& data) {
  std::vector<std::string> r = Records(data);
  CardRecord mark;
  MarkDeleted(mark);
  if (!r.empty()) r[0] = std::string(mark.Whole());
  return Joined(r);
}

TEST(FileCalls, EachWriteReachesTheDiskBeforeTheProgramGoesOn) {
  struct Case {
    const Change& change;
    std::vector<std::string> calls;  // from the first write on
  };
  const Case cases[] = {
      // A new file's name is synced into its directory before a card goes in.
      {kChanges[0],
       {"open Stackard.Dat", "open Stackard.Dat", "open .", "fsync .", "pwrite Stackard.Dat",
        "fdatasync Stackard.Dat"}},
      {kChanges[1], {"pwrite Stackard.Dat", "fdatasync Stackard.Dat"}},
      {kChanges[2], {"pwrite Stackard.Dat", "fdatasync Stackard.Dat"}},
      // The mark is on the disk before the scratch file is begun; the
      // scratch file is complete on the disk before it replaces the old
      // file; the replacement is on the disk before the program goes on.
      {kChanges[3],
       {"pwrite Stackard.Dat", "fdatasync Stackard.Dat", "pread Stackard.Dat", "open Temp.Dat",
        "write Temp.Dat", "fsync Temp.Dat", "close Temp.Dat", "rename Temp.Dat Stackard.Dat",
        "close Stackard.Dat", "open Stackard.Dat", "open .", "fsync ."}},
      {kChanges[4],
       {"open Temp.Dat", "fsync Temp.Dat", "close Temp.Dat", "rename Temp.Dat Stackard.Dat",
        "close Stackard.Dat", "open Stackard.Dat", "open .", "fsync ."}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls = ReferenceRun(c.change).calls;
    // From the first call that changes anything to the last that syncs.
    auto first = std::find_if(calls.begin(), calls.end(),
                              [&](const std::string& s) { return s == c.calls.front(); });
    auto last = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& s) {
      return s.starts_with("fsync") || s.starts_with("fdatasync");
    });
    ASSERT_NE(first, calls.end()) << c.change.name;
    EXPECT_EQ(std::vector<std::string>(first, last.base()), c.calls) << c.change.name;
  }
}

// A failure at any file call of any change: the program ends with one line
// naming the file and the reason, and the data file holds the old cards or,
// when only the last sync failed, the complete new set; no scratch file is
// left. The errors are those each call can meet.
TEST(FileCalls, AFailedCallEndsTheRunWithOneLineAndLosesNoCard) {
  int injected = 0;
  for (const Change& c : kChanges) {
    const Reference ref = ReferenceRun(c);
    // The call that makes the change: the rename of a deletion, the sync of
    // a written card. A failure there or before leaves the old file.
    std::size_t commit = 0;
    for (std::size_t i = 0; i < ref.calls.size(); ++i) {
      const std::string& call = ref.calls[i];
      if (call.starts_with("rename") || call == "fdatasync Stackard.Dat") commit = i;
      if (call.starts_with("rename")) break;
    }
    for (std::size_t i = 0; i < ref.calls.size(); ++i) {
      const std::string& call = ref.calls[i];
      std::vector<int> errors = {EIO};
      if (call.starts_with("open")) errors = {EACCES, EMFILE, ENOSPC};
      if (call.starts_with("write") || call.starts_with("pwrite")) errors = {ENOSPC, EIO};
      if (call.starts_with("rename")) errors = {EXDEV, EIO};
      for (int e : errors) {
        Trial trial(c);
        trial.ops->fail_at = static_cast<int>(i) + 1;
        trial.ops->fail_errno = e;
        const std::string message = trial.Run();
        const std::string data = trial.DataFile();
        std::string step = c.name;
        step += ", call " + std::to_string(i + 1) + " (" + call + ") failing with ";
        step += std::string(std::strerror(e)) + ": " + message;
        ++injected;
        EXPECT_FALSE(trial.t.dir.Exists("Temp.Dat")) << step;
        EXPECT_EQ(message.find('\n'), std::string::npos) << step;
        if (message.empty()) {
          // Only a close after the data was synced may fail unseen.
          EXPECT_TRUE(call.starts_with("close")) << step;
          EXPECT_EQ(data, ref.after) << step;
          continue;
        }
        EXPECT_NE(message.find(std::strerror(e)), std::string::npos) << step;
        EXPECT_TRUE(message.find("\"Stackard.Dat\"") != std::string::npos ||
                    message.find("\"Temp.Dat\"") != std::string::npos)
            << step;
        EXPECT_EQ(data, i <= commit ? trial.before : ref.after) << step;
        // The file is whole records, whatever the error.
        EXPECT_EQ(data.size() % kRecordSize, 0u) << step;
      }
    }
  }
  std::printf("%d faults injected\n", injected);
  EXPECT_GT(injected, 80);
}

// What a fresh start finds after a crash in state `files`, and whether the
// next deletion then compacts it exactly and leaves no scratch file.
void ExpectRecoverable(const DirFiles& files, const std::string& step) {
  struct Restarted : BareUi {
    TempDir dir;
    SeamOps ops{dir.path()};
    InventoryFile file{dir.path(), ops};
    std::string DataFile() const { return dir.Read("Stackard.Dat"); }
  } d;
  d.ops.real_syncs = false;
  WriteDirFiles(d.dir.path(), files);
  d.file.Open();
  std::vector<std::string> records = Records(d.DataFile());
  if (records.empty()) return;
  // Delete the last card; the marked ones go with it.
  std::vector<int> all;
  for (int i = 1; i <= static_cast<int>(records.size()); ++i) all.push_back(i);
  Listing listing = ListingOf(all, static_cast<int>(records.size()));
  d.term.Press(key::Char('y')).Press(key::kSpace);
  DeleteItem(d.ui, d.file, listing);
  std::vector<std::string> expected;
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    CardRecord r;
    r.SetWhole(records[i]);
    if (!IsMarked(r)) expected.push_back(records[i]);
  }
  if (records.size() == 1) expected.clear();
  EXPECT_EQ(d.DataFile(), Joined(expected)) << step;
  EXPECT_FALSE(d.dir.Exists("Temp.Dat")) << step;
}

// Killed before any file call, with written data that was not synced yet
// kept or dropped and the directory as it was or as last synced: the disk
// holds the old cards, the old cards with the one to delete marked, or the
// new set, never a torn or lost record; and the next deletion compacts it.
TEST(FileCalls, ACrashAtAnyCallLeavesTheOldOrTheNewSet) {
  int points = 0, states = 0;
  for (const Change& c : kChanges) {
    const Reference ref = ReferenceRun(c);
    for (std::size_t i = 0; i < ref.calls.size(); ++i) {
      Trial trial(c);
      trial.ops->kill_at = static_cast<int>(i) + 1;
      const std::string step = std::string(c.name) + ", killed before call " +
                               std::to_string(i + 1) + " (" + ref.calls[i] + ")";
      EXPECT_THROW(trial.Run(), Killed) << step;
      ++points;
      ASSERT_FALSE(trial.ops->crash_states.empty()) << step;
      for (const DirFiles& state : trial.ops->crash_states) {
        ++states;
        const std::string data = state.contains("Stackard.Dat") ? state.at("Stackard.Dat") : "";
        const std::string old = c.cards == 0 ? "" : trial.before;
        EXPECT_TRUE(data == old || data == ref.after || data == FirstMarked(old))
            << step << ": " << data.size() << " bytes";
        ExpectRecoverable(state, step);
      }
    }
  }
  std::printf("%d crash points, %d disk states after them\n", points, states);
  EXPECT_GT(points, 40);
  EXPECT_GT(states, 4 * 40);
}

}  // namespace
}  // namespace stackard::testing
