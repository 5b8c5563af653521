#pragma once
// A thread of its own for calls that may never return (a print spooler that
// takes the connection and never answers): each call is waited for up to a
// bound, a hook being called meanwhile, and then given up on. A call given up
// on keeps the thread; until it ends, later calls fail at once instead of
// queueing behind it. The thread's state is shared with the thread, so a
// thread still stuck in a call outlives the worker safely.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace stackard {

class BoundedWorker {
 public:
  static constexpr std::chrono::milliseconds kHookEvery{5};

  explicit BoundedWorker(std::chrono::milliseconds bound) : bound_(bound) {}
  // Waits up to the bound for the thread to finish what it holds; leaves it
  // behind when it is stuck.
  ~BoundedWorker();
  BoundedWorker(const BoundedWorker&) = delete;
  BoundedWorker& operator=(const BoundedWorker&) = delete;

  // Runs `task` on the thread (calls run one after another, on the same
  // thread) and waits for it up to the bound, calling `hook` every few
  // milliseconds while it waits. False when the task failed, did not end
  // within the bound, or a call given up on earlier still holds the thread.
  bool Run(std::function<bool()> task, const std::function<void()>& hook = {});
  // Runs `task` within the bound when the thread is free; behind the call
  // that holds it otherwise, whenever that ends, without waiting.
  void RunOrQueue(std::function<bool()> task, const std::function<void()>& hook = {});
  // A call given up on has not ended yet.
  bool Stuck() const;

 private:
  struct Call;
  struct Shared;

  bool Begin();
  void Queue(const std::shared_ptr<Call>& call);

  const std::chrono::milliseconds bound_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  std::shared_ptr<Call> abandoned_;  // the last call given up on
};

}  // namespace stackard
