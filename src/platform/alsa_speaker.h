#pragma once
// The speaker on the sound card: queued tones played as square waves on an
// ALSA device by a thread of their own. The ALSA library is loaded and the
// device opened at the first tone, not at start-up.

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

  // Nothing is loaded or opened yet: the first tone loads `library` and
  // opens `device` in the background.
  explicit AlsaSpeaker(std::string device = "default", std::string library = "libasound.so.2");
  ~AlsaSpeaker() override;
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  void Play(const Tone& tone) override;
  // False when the library or the device is missing or the device broke.
  // The first question waits a moment for the device to be opened.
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
  struct Api;

  // Loads the library and starts the worker, once, at the first tone or
  // question.
  void Start();
  void Run();

  const std::string device_name_;
  const std::string library_name_;
  std::once_flag started_;
  const Api* api_ = nullptr;  // set by Start, before the worker runs
  mutable std::mutex mu_;
  std::condition_variable wake_;     // the worker: a tone, a release or the stop
  mutable std::condition_variable changed_;  // waiters: state or idleness changed
  std::deque<Tone> queue_;
  State state_ = State::kOpening;
  std::atomic<bool> stop_{false};  // also read while writing, without the lock
  bool held_ = false;
  bool idle_ = true;  // nothing queued, being written or still sounding
  std::thread worker_;
};

}  // namespace stackard
