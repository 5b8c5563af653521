/*
 * Tones are queued by the caller and written to the sink by one worker thread. The first Play,
 * Available or WaitOpened starts that thread, which opens the sink and then loops in Run until it
 * is stopped or the device is lost. mu_ guards the queue, the state and the idle flag; wake_
 * rouses the worker and changed_ rouses those waiting on it. Shutdown is final, as Play drops
 * tones once stop_ is set.
 */
#include "platform/pcm_speaker.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace stackard {

namespace {

constexpr auto kOpenWait = std::chrono::milliseconds(500);

bool IsClick(const Tone& t) {
  return t.units < kUnitsPerTick;
}

}  // namespace

PcmSpeaker::PcmSpeaker(SinkMaker make_sink) : make_sink_(std::move(make_sink)) {}

PcmSpeaker::~PcmSpeaker() {
  Shutdown();
}

void PcmSpeaker::Start() {
  std::call_once(started_, [this] {
    sink_ = make_sink_();
    // Shutdown sets stop_ under this lock too, so either the stop is seen here and no thread
    // starts, or Shutdown finds the thread to join.
    std::lock_guard lock(mu_);
    if (sink_ == nullptr || stop_) {
      state_ = State::kMissing;
      return;
    }
    try {
      worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      state_ = State::kMissing;
    }
  });
}

void PcmSpeaker::Play(const Tone& tone) {
  Start();
  {
    std::lock_guard lock(mu_);
    if (stop_ || state_ == State::kMissing || queue_.size() >= kMaxQueued) return;
    // With two clicks waiting a third is dropped, while a tone of 32 units or more still gets in.
    if (IsClick(tone) && std::count_if(queue_.begin(), queue_.end(), IsClick) >= kMaxQueuedClicks)
      return;
    queue_.push_back(tone);
    idle_ = false;
  }
  wake_.notify_one();
}

bool PcmSpeaker::Available() const {
  // Starting at the first question is no change a caller can see.
  const_cast<PcmSpeaker*>(this)->Start();
  // Asked before a refusal, which rings the bell instead when there is no
  // sound: a sink still being opened is waited for, briefly.
  std::unique_lock lock(mu_);
  changed_.wait_for(lock, kOpenWait, [this] { return state_ != State::kOpening; });
  return state_ != State::kMissing;
}

void PcmSpeaker::Shutdown() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  // Joined without the lock, which Run needs to finish.
  if (worker_.joinable()) worker_.join();
  {
    std::lock_guard lock(mu_);
    // Without a worker the state would stay kOpening and WaitOpened would never return.
    if (state_ == State::kOpening) state_ = State::kMissing;
    idle_ = true;
  }
  changed_.notify_all();
}

bool PcmSpeaker::WaitOpened() {
  Start();
  std::unique_lock lock(mu_);
  changed_.wait(lock, [this] { return state_ != State::kOpening; });
  return state_ != State::kMissing;
}

void PcmSpeaker::WaitIdle() {
  std::unique_lock lock(mu_);
  changed_.wait(lock, [this] { return idle_; });
}

void PcmSpeaker::Hold() {
  std::lock_guard lock(mu_);
  held_ = true;
}

void PcmSpeaker::Release() {
  {
    std::lock_guard lock(mu_);
    held_ = false;
  }
  wake_.notify_one();
}

void PcmSpeaker::Run() {
  PcmSink& dev = *sink_;
  const bool opened = dev.Open();
  {
    std::lock_guard lock(mu_);
    state_ = opened ? State::kOpen : State::kMissing;
    if (!opened) {
      queue_.clear();
      idle_ = true;
    }
  }
  changed_.notify_all();
  if (!opened) return;

  auto ready = [this] { return stop_ || (!held_ && !queue_.empty()); };
  int failures = 0;  // in a row, without a tone played in between
  for (;;) {
    Tone tone;
    {
      std::unique_lock lock(mu_);
      wake_.wait(lock, ready);
      if (stop_) break;
      tone = queue_.front();
      queue_.pop_front();
    }
    if (dev.Write(tone, stop_)) {
      // A first failure reopens the device and goes on with the next tone; a second in a row gives
      // up.
      failures = 0;
    } else if (++failures > 1 || !dev.Open()) {
      // The device went away under us and did not come back: the program
      // plays on without sound.
      dev.Close();
      {
        std::lock_guard lock(mu_);
        state_ = State::kMissing;
        queue_.clear();
        idle_ = true;
      }
      changed_.notify_all();
      return;
    }

    std::unique_lock lock(mu_);
    // More is waiting, so it is written without draining the stream, which would leave a gap.
    if (ready()) continue;
    lock.unlock();
    const int ms = dev.PlayOut();
    lock.lock();
    if (wake_.wait_for(lock, std::chrono::milliseconds(ms), ready)) continue;
    lock.unlock();
    dev.Stop();
    lock.lock();
    // Play may have queued a tone while Stop ran unlocked, or held tones may be waiting; then the
    // speaker is not idle.
    if (queue_.empty()) {
      idle_ = true;
      lock.unlock();
      changed_.notify_all();
    }
  }
  dev.Close();
}

}  // namespace stackard
