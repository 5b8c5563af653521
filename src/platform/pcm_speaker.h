#pragma once
// The speaker as a queue of tones played on a PcmSink by a thread of its
// own. The sink is made at the first tone and opened in the background.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/pcm_sink.h"
#include "platform/speaker.h"

namespace stackard {

class PcmSpeaker : public Speaker {
 public:
  // Makes the sink, not yet opened; null when its library is missing.
  using SinkMaker = std::function<std::unique_ptr<PcmSink>()>;

  static constexpr std::size_t kMaxQueued = 64;
  // Short tones (clicks) beyond this many waiting are dropped, so that a run
  // of key clicks never lags behind the keys.
  static constexpr int kMaxQueuedClicks = 2;

  explicit PcmSpeaker(SinkMaker make_sink);
  ~PcmSpeaker() override;
  PcmSpeaker(const PcmSpeaker&) = delete;
  PcmSpeaker& operator=(const PcmSpeaker&) = delete;

  void Play(const Tone& tone) override;
  // False when the sink is missing, cannot be opened or broke. The first
  // question waits a moment for it to be opened.
  bool Available() const override;

  // Cuts what is still queued, stops the thread and closes the sink. Safe
  // to call more than once and from the error path.
  void Shutdown();

  // Waits until the sink has been opened or found missing; returns Available().
  bool WaitOpened();
  // Waits until every queued tone has played out and the sink is idle.
  void WaitIdle();
  // While held, tones queue up but none starts: a sequence handed over
  // between Hold and Release plays back to back.
  void Hold();
  void Release();

 private:
  enum class State { kOpening, kOpen, kMissing };

  // Makes the sink and starts the thread, once, at the first tone or
  // question.
  void Start();
  void Run();

  SinkMaker make_sink_;
  std::once_flag started_;
  std::unique_ptr<PcmSink> sink_;  // made by Start, before the thread runs
  mutable std::mutex mu_;
  std::condition_variable wake_;             // the thread: a tone, a release or the stop
  mutable std::condition_variable changed_;  // waiters: state or idleness changed
  std::deque<Tone> queue_;
  State state_ = State::kOpening;
  std::atomic<bool> stop_{false};  // also read while writing, without the lock
  bool held_ = false;
  bool idle_ = true;  // nothing queued, being written or still sounding
  std::thread worker_;
};

}  // namespace stackard
