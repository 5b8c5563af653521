#pragma once
// The speaker on the sound card: queued tones played as square waves on an
// ALSA device by a thread of their own.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/speaker.h"

namespace stackard {

class AlsaSpeaker : public Speaker {
 public:
  static constexpr unsigned kRate = 48000;  // asked for; the device may grant another
  static constexpr std::size_t kMaxQueued = 64;
  // Short tones (clicks) beyond this many waiting are dropped, so that a run
  // of key clicks never lags behind the keys.
  static constexpr int kMaxQueuedClicks = 2;

  // Opens `device` in the background; start-up does not wait for it.
  explicit AlsaSpeaker(std::string device = "default");
  ~AlsaSpeaker() override;
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  void Play(const Tone& tone) override;
  // True until the device is known to be missing or broken.
  bool Available() const override;

  // Cuts what is still queued, stops the thread and closes the device. Safe
  // to call more than once and from the error path.
  void Shutdown();

  // Waits until the device has been opened or found missing; returns Available().
  bool WaitOpened();
  // Waits until every queued tone has played out and the device is idle.
  void WaitIdle();
  // While held, tones queue up but none starts: a sequence handed over
  // between Hold and Release plays back to back.
  void Hold();
  void Release();

  // Frames a tone lasts at `rate` frames a second.
  static long Frames(const Tone& tone, unsigned rate);

 private:
  enum class State { kOpening, kOpen, kMissing };
  class Device;

  void Run();

  const std::string device_name_;
  mutable std::mutex mu_;
  std::condition_variable wake_;     // the worker: a tone, a release or the stop
  std::condition_variable changed_;  // waiters: state or idleness changed
  std::deque<Tone> queue_;
  State state_ = State::kOpening;
  std::atomic<bool> stop_{false};  // also read while writing, without the lock
  bool held_ = false;
  bool idle_ = true;  // nothing queued, being written or still sounding
  std::thread worker_;
};

}  // namespace stackard
