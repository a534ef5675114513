/*
 * These tests run real threads and check the pool's promises from outside: each index runs once,
 * progress is heard on the calling thread, and a worker never has two tasks at once. Recorder
 * stores what it is told without locking, which holds only while the calls stay on one thread.
 */
#include "tools/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace darcalim {
namespace {

// Records what the pool tells, and on which thread.
class Recorder : public TaskProgress {
 public:
  void start(std::size_t total) override {
    total_ = total;
    calls_from_other_threads += std::this_thread::get_id() != caller ? 1 : 0;
  }
  void finished(std::size_t task, std::size_t done, std::size_t failed) override {
    tasks.push_back(task);
    done_counts.push_back(done);
    last_failed = failed;
    calls_from_other_threads += std::this_thread::get_id() != caller ? 1 : 0;
  }
  void end() override { ++ends; }

  std::thread::id caller = std::this_thread::get_id();
  // Starts at a value no test uses as a total, so that a missing start(0) would show.
  std::size_t total_ = 99;
  std::vector<std::size_t> tasks;
  std::vector<std::size_t> done_counts;
  std::size_t last_failed = 0;
  int ends = 0;
  int calls_from_other_threads = 0;
};

TEST(TaskPool, RunsEveryTaskOnceAndTellsOfEachOnTheCallingThread) {
  constexpr std::size_t kTotal = 40;
  // Atomic, so that an index run twice by two threads would count as 2 instead of being lost in a
  // race.
  std::vector<std::atomic<int>> runs(kTotal);
  std::vector<int> results(kTotal, 0);
  Recorder recorder;
  run_tasks(
      kTotal, 3,
      [&](std::size_t i) {
        ++runs[i];
        results[i] = static_cast<int>(i) * 2;  // each task writes its own slot
        return i % 4 != 0;                     // 10 failures
      },
      &recorder);
  for (std::size_t i = 0; i < kTotal; ++i) {
    EXPECT_EQ(runs[i], 1) << i;
    EXPECT_EQ(results[i], static_cast<int>(i) * 2);
  }
  EXPECT_EQ(recorder.total_, kTotal);
  ASSERT_EQ(recorder.tasks.size(), kTotal);
  std::vector<bool> seen(kTotal, false);
  for (std::size_t k = 0; k < kTotal; ++k) {
    // Tasks may finish in any order, but done must rise by one with each call: 1, 2, up to 40.
    EXPECT_EQ(recorder.done_counts[k], k + 1);
    EXPECT_FALSE(seen[recorder.tasks[k]]);
    seen[recorder.tasks[k]] = true;
  }
  // The indexes 0, 4, up to 36 fail, which makes 10.
  EXPECT_EQ(recorder.last_failed, 10u);
  EXPECT_EQ(recorder.ends, 1);
  EXPECT_EQ(recorder.calls_from_other_threads, 0);
}

TEST(TaskPool, EachWorkerRunsOneTaskAtATime) {
  constexpr std::size_t kTotal = 60;
  constexpr int kJobs = 3;
  std::vector<std::atomic<int>> busy(kJobs);
  // Filled with kJobs, one past the last worker, so a task that never ran fails the check at the
  // end.
  std::vector<std::size_t> worker_of(kTotal, kJobs);
  std::atomic<int> overlaps{0};
  run_tasks(kTotal, kJobs, [&](std::size_t i, std::size_t worker) {
    if (worker >= kJobs) return false;
    // The old value is nonzero only if another task is under way on this worker.
    if (busy[worker]++ != 0) ++overlaps;
    worker_of[i] = worker;
    std::this_thread::yield();
    --busy[worker];
    return true;
  });
  EXPECT_EQ(overlaps, 0);
  for (std::size_t i = 0; i < kTotal; ++i) EXPECT_LT(worker_of[i], static_cast<std::size_t>(kJobs)) << i;
}

TEST(TaskPool, NoTasksStillStartsAndEnds) {
  Recorder recorder;
  run_tasks(
      0, 2, [](std::size_t) { return true; }, &recorder);
  EXPECT_EQ(recorder.total_, 0u);
  EXPECT_TRUE(recorder.tasks.empty());
  EXPECT_EQ(recorder.ends, 1);
  int ran = 0;
  // A plain int will do: one thread changes it, and the pool joins that thread before returning.
  run_tasks(3, 0, [&ran](std::size_t) { return ++ran > 0; });  // jobs below 1: one thread, no progress
  EXPECT_EQ(ran, 3);
}

}  // namespace
}  // namespace darcalim
