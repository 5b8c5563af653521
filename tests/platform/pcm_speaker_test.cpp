// The speaker's queue on a fake sink: tones play in order and back to back,
// a run of clicks is cut to a couple, nothing starts while held, and a sink
// that breaks or is missing leaves the program silent, never stuck.

#include "platform/pcm_speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace stackard::testing {
namespace {

// What the speaker's thread did to the sink, in order: "open", "close",
// "hz/units" for each tone written, "out" where it let the sound play out,
// "stop" where it stopped the stream.
struct SinkLog {
  std::mutex mu;
  std::condition_variable changed;
  std::vector<std::string> events;
  bool opens = true;         // Open succeeds
  int write_failures = 0;    // the next this many writes fail
  int play_out_ms = 0;       // what PlayOut returns
  bool hold_writes = false;  // writes wait until this is cleared

  void Add(std::string e) {
    std::lock_guard lock(mu);
    events.push_back(std::move(e));
    changed.notify_all();
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(mu);
    return events;
  }
  // Waits until `e` has happened `times` times.
  void WaitFor(const std::string& e, int times = 1) {
    std::unique_lock lock(mu);
    changed.wait(lock, [&] { return std::count(events.begin(), events.end(), e) >= times; });
  }
  void LetWritesGo() {
    std::lock_guard lock(mu);
    hold_writes = false;
    changed.notify_all();
  }
};

class FakeSink : public PcmSink {
 public:
  explicit FakeSink(SinkLog& log) : log_(log) {}
  bool Open() override {
    log_.Add("open");
    std::lock_guard lock(log_.mu);
    return log_.opens;
  }
  void Close() override { log_.Add("close"); }
  bool Write(const Tone& tone, const std::atomic<bool>&) override {
    std::string e = std::to_string(tone.hz) + "/" + std::to_string(tone.units);
    {
      std::unique_lock lock(log_.mu);
      log_.events.push_back("writing " + e);
      log_.changed.notify_all();
      log_.changed.wait(lock, [&] { return !log_.hold_writes; });
      if (log_.write_failures > 0) {
        --log_.write_failures;
        return false;
      }
    }
    log_.Add(e);
    return true;
  }
  int PlayOut() override {
    log_.Add("out");
    std::lock_guard lock(log_.mu);
    return log_.play_out_ms;
  }
  void Stop() override { log_.Add("stop"); }

 private:
  SinkLog& log_;
};

PcmSpeaker::SinkMaker MakerFor(SinkLog& log) {
  return [&log] { return std::make_unique<FakeSink>(log); };
}

// The events that are not "writing ...".
std::vector<std::string> Done(SinkLog& log) {
  std::vector<std::string> out;
  for (const std::string& e : log.Events())
    if (!e.starts_with("writing ")) out.push_back(e);
  return out;
}

const Tone kClick{4000, 1};
const Tone kBeep{800, 144};
const Tone kPause{32000, 112};

TEST(PcmSpeaker, ASequenceHandedOverWhileHeldPlaysInOrderBackToBack) {
  SinkLog log;
  PcmSpeaker speaker(MakerFor(log));
  ASSERT_TRUE(speaker.WaitOpened());
  speaker.Hold();
  speaker.Play(kBeep);
  speaker.Play(kPause);
  speaker.Play(kBeep);
  speaker.Release();
  speaker.WaitIdle();
  // Played out and stopped once, after the last tone, not between them.
  EXPECT_EQ(Done(log),
            (std::vector<std::string>{"open", "800/144", "32000/112", "800/144", "out", "stop"}));
  speaker.Shutdown();
  EXPECT_EQ(Done(log).back(), "close");
}

TEST(PcmSpeaker, NothingStartsWhileHeld) {
  SinkLog log;
  PcmSpeaker speaker(MakerFor(log));
  ASSERT_TRUE(speaker.WaitOpened());
  speaker.Hold();
  speaker.Play(kBeep);
  // Cut before it ever began: the sink saw no tone.
  speaker.Shutdown();
  EXPECT_EQ(Done(log), (std::vector<std::string>{"open", "close"}));
}

TEST(PcmSpeaker, ABurstOfClicksKeepsOnlyACoupleWaitingWhileLongerTonesAllQueue) {
  SinkLog log;
  PcmSpeaker speaker(MakerFor(log));
  ASSERT_TRUE(speaker.WaitOpened());
  {
    std::lock_guard lock(log.mu);
    log.hold_writes = true;
  }
  // The first click is being written: the sink is busy.
  speaker.Play(kClick);
  log.WaitFor("writing 4000/1");
  for (int i = 0; i < 10; ++i) speaker.Play(kClick);
  speaker.Play(kBeep);
  speaker.Play(kClick);  // still two clicks waiting: dropped
  speaker.Play(kBeep);
  log.LetWritesGo();
  speaker.WaitIdle();
  EXPECT_EQ(Done(log), (std::vector<std::string>{"open", "4000/1", "4000/1", "4000/1", "800/144",
                                                 "800/144", "out", "stop"}));
}

TEST(PcmSpeaker, TheQueueHoldsAtMostItsLimit) {
  SinkLog log;
  PcmSpeaker speaker(MakerFor(log));
  ASSERT_TRUE(speaker.WaitOpened());
  speaker.Hold();
  for (std::size_t i = 0; i < PcmSpeaker::kMaxQueued + 10; ++i) speaker.Play(kBeep);
  speaker.Release();
  speaker.WaitIdle();
  const auto events = Done(log);
  EXPECT_EQ(std::count(events.begin(), events.end(), "800/144"),
            static_cast<long>(PcmSpeaker::kMaxQueued));
}

TEST(PcmSpeaker, ATonePlayedWhileTheLastStillSoundsFollowsWithoutAStop) {
  SinkLog log;
  log.play_out_ms = 60000;  // the last tone sounds until the next arrives
  PcmSpeaker speaker(MakerFor(log));
  ASSERT_TRUE(speaker.WaitOpened());
  speaker.Play(kBeep);
  log.WaitFor("out");
  speaker.Play(kBeep);
  log.WaitFor("out", 2);
  speaker.Shutdown();
  EXPECT_EQ(Done(log),
            (std::vector<std::string>{"open", "800/144", "out", "800/144", "out", "close"}));
}

TEST(PcmSpeaker, ASinkThatFailsOnceIsOpenedAgainAndPlaysOn) {
  SinkLog log;
  log.write_failures = 1;
  PcmSpeaker speaker(MakerFor(log));
  ASSERT_TRUE(speaker.WaitOpened());
  speaker.Hold();
  speaker.Play(kBeep);
  speaker.Play(kClick);
  speaker.Release();
  speaker.WaitIdle();
  EXPECT_TRUE(speaker.Available());
  EXPECT_EQ(Done(log), (std::vector<std::string>{"open", "open", "4000/1", "out", "stop"}));
}

TEST(PcmSpeaker, ASinkThatKeepsFailingGoesSilentAndDropsWhatWaits) {
  SinkLog log;
  log.write_failures = 2;
  PcmSpeaker speaker(MakerFor(log));
  ASSERT_TRUE(speaker.WaitOpened());
  speaker.Hold();
  speaker.Play(kBeep);
  speaker.Play(kBeep);
  speaker.Play(kBeep);
  speaker.Release();
  speaker.WaitIdle();
  EXPECT_FALSE(speaker.Available());
  speaker.Play(kBeep);  // taken and forgotten: nothing waits on a missing sink
  speaker.WaitIdle();
  EXPECT_EQ(Done(log), (std::vector<std::string>{"open", "open", "close"}));
}

TEST(PcmSpeaker, MissingOrUnopenableSinksAreNotAvailableAndNeverBlock) {
  struct Case {
    const char* name;
    bool made;
    bool opens;
  };
  const Case cases[] = {{"library missing", false, true}, {"device will not open", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SinkLog log;
    log.opens = c.opens;
    PcmSpeaker speaker(c.made ? MakerFor(log)
                              : PcmSpeaker::SinkMaker([] { return std::unique_ptr<PcmSink>(); }));
    EXPECT_FALSE(speaker.WaitOpened());
    EXPECT_FALSE(speaker.Available());
    for (int i = 0; i < 1000; ++i) speaker.Play(kClick);
    speaker.WaitIdle();
    speaker.Shutdown();
    EXPECT_EQ(Done(log), c.made ? std::vector<std::string>{"open"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace stackard::testing
