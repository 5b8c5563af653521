// The bounded worker with tasks that never return: each call is given up
// after its bound, later calls fail at once while the stuck one holds the
// thread, and work queued behind it runs once it ends.

#include "platform/bounded_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace stackard::testing {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds kBound{100};

// A task that blocks until the gate opens; a gate never opened is a task
// that never returns.
struct Gate {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<int> entered{0};

  std::function<bool()> Task(bool result = true) {
    return [this, result, f = opened] {
      ++entered;
      f.wait();
      return result;
    };
  }
};

TEST(BoundedWorker, ReturnsWhatATaskReturnsOnTheSameThreadEveryTime) {
  BoundedWorker worker(kBound);
  std::thread::id first, second;
  EXPECT_TRUE(worker.Run([&] {
    first = std::this_thread::get_id();
    return true;
  }));
  EXPECT_FALSE(worker.Run([&] {
    second = std::this_thread::get_id();
    return false;
  }));
  EXPECT_NE(first, std::this_thread::get_id());
  EXPECT_EQ(first, second);  // one thread: the spooler library keeps state per thread
  EXPECT_FALSE(worker.Stuck());
}

TEST(BoundedWorker, ATaskThatNeverReturnsIsGivenUpAfterTheBoundWithTheHookCalledMeanwhile) {
  // Heap-held and never opened: the thread stays stuck after the test, and
  // the gate with it.
  auto* gate = new Gate;
  BoundedWorker worker(kBound);
  int hooks = 0;
  const auto start = Clock::now();
  EXPECT_FALSE(worker.Run(gate->Task(), [&] { ++hooks; }));
  EXPECT_GE(Clock::now() - start, kBound);
  EXPECT_GT(hooks, 1);  // called all along, not once at the end
  EXPECT_EQ(gate->entered, 1);
  EXPECT_TRUE(worker.Stuck());

  // While stuck, a call fails at once: it neither runs nor waits.
  bool ran = false;
  hooks = 0;
  EXPECT_FALSE(worker.Run(
      [&] {
        ran = true;
        return true;
      },
      [&] { ++hooks; }));
  EXPECT_EQ(hooks, 0);
  EXPECT_FALSE(ran);
  // The worker's end waits one bound at most and leaves the thread behind.
}

TEST(BoundedWorker, WorkQueuedBehindAStuckCallRunsWhenItEndsAndTheWorkerServesAgain) {
  Gate gate;
  BoundedWorker worker(kBound);
  EXPECT_FALSE(worker.Run(gate.Task()));
  ASSERT_TRUE(worker.Stuck());

  std::promise<void> cancelled;
  int hooks = 0;
  worker.RunOrQueue(
      [&] {
        cancelled.set_value();
        return true;
      },
      [&] { ++hooks; });
  EXPECT_EQ(hooks, 0);  // queued, not waited for

  gate.open.set_value();
  cancelled.get_future().wait();
  // The stuck call has ended: calls run again.
  EXPECT_TRUE(worker.Run([] { return true; }));
  EXPECT_FALSE(worker.Stuck());
}

TEST(BoundedWorker, RunOrQueueOnAFreeWorkerRunsAtOnce) {
  BoundedWorker worker(kBound);
  bool ran = false;
  worker.RunOrQueue([&] {
    ran = true;
    return true;
  });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace stackard::testing
