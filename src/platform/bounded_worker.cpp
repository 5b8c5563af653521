/*
 * Tasks run one after another on a single thread while the caller waits no longer than bound_. A
 * call that overruns is remembered in abandoned_, and until it ends Run refuses new work and
 * RunOrQueue queues without waiting. Queue and results live in Shared, owned jointly with the
 * thread, so they survive even if the thread has to be detached.
 */
#include "platform/bounded_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>

namespace stackard {

// One call handed to the thread; `done` and `ok` are guarded by the mutex.
struct BoundedWorker::Call {
  std::function<bool()> task;
  bool done = false;
  bool ok = false;
};

struct BoundedWorker::Shared {
  std::mutex mu;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Call>> calls;
  bool stop = false;
  bool finished = false;

  static void Serve(const std::shared_ptr<Shared>& s) {
    for (;;) {
      std::shared_ptr<Call> call;
      {
        std::unique_lock lock(s->mu);
        s->changed.wait(lock, [&] { return s->stop || !s->calls.empty(); });
        // Stop alone does not end the loop: calls already queued are served first.
        if (s->calls.empty()) break;
        call = std::move(s->calls.front());
        s->calls.pop_front();
      }
      // Run without the lock, so callers can queue and time out meanwhile.
      bool ok = call->task();
      std::lock_guard lock(s->mu);
      call->ok = ok;
      call->done = true;
      s->changed.notify_all();
    }
    std::lock_guard lock(s->mu);
    s->finished = true;
    s->changed.notify_all();
  }
};

BoundedWorker::~BoundedWorker() {
  if (!shared_) return;
  bool finished;
  {
    std::unique_lock lock(shared_->mu);
    shared_->stop = true;
    shared_->changed.notify_all();
    finished = shared_->changed.wait_for(lock, bound_, [&] { return shared_->finished; });
  }
  if (finished)
    thread_.join();
  else
    thread_.detach();
}

bool BoundedWorker::Begin() {
  if (shared_) return true;
  shared_ = std::make_shared<Shared>();
  try {
    thread_ = std::thread([s = shared_] { Shared::Serve(s); });
  } catch (const std::system_error&) {
    // Leaves no half-started state, so the next call tries again.
    shared_.reset();
    return false;
  }
  return true;
}

bool BoundedWorker::Stuck() const {
  if (!abandoned_) return false;
  std::lock_guard lock(shared_->mu);
  return !abandoned_->done;
}

// The caller must hold the mutex.
void BoundedWorker::Queue(const std::shared_ptr<Call>& call) {
  shared_->calls.push_back(call);
  shared_->changed.notify_all();
}

// After a timeout the task still runs, so it must not refer to anything that ends with the caller.
bool BoundedWorker::Run(std::function<bool()> task, const std::function<void()>& hook) {
  if (!Begin() || Stuck()) return false;
  abandoned_.reset();
  auto call = std::make_shared<Call>();
  call->task = std::move(task);
  // Time spent behind earlier queued calls counts too.
  const auto deadline = std::chrono::steady_clock::now() + bound_;
  std::unique_lock lock(shared_->mu);
  Queue(call);
  for (;;) {
    if (shared_->changed.wait_for(lock, kHookEvery, [&] { return call->done; })) return call->ok;
    if (std::chrono::steady_clock::now() >= deadline) {
      abandoned_ = call;
      return false;
    }
    if (hook) {
      // Unlocked so the thread can record its result while the hook runs.
      lock.unlock();
      hook();
      lock.lock();
    }
  }
}

void BoundedWorker::RunOrQueue(std::function<bool()> task, const std::function<void()>& hook) {
  if (!Stuck()) {
    Run(std::move(task), hook);
    return;
  }
  // Nobody waits for this call, so its result is lost.
  auto call = std::make_shared<Call>();
  call->task = std::move(task);
  std::lock_guard lock(shared_->mu);
  Queue(call);
}

}  // namespace stackard
