/*
 * Passes one piece of work at a time to a single looping thread through started_ and ended_, both
 * guarded by mutex_. start() sets started_, serve() runs the piece unlocked and sets ended_, and
 * wait() clears started_ so that the next start() is accepted.
 */
#include "common/helper_thread.h"

#include <stdexcept>
#include <utility>

namespace darcalim {

HelperThread::HelperThread() : thread_([this] { serve(); }) {}

HelperThread::~HelperThread() {
  {
    std::unique_lock lock(mutex_);
    // The exception of a piece that was never waited for is dropped.
    changed_.wait(lock, [this] { return !started_ || ended_; });
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void HelperThread::start(Work work) {
  {
    const std::lock_guard lock(mutex_);
    if (started_) throw std::logic_error("a piece of work handed to a busy helper thread");
    work_ = std::move(work);
    fault_ = nullptr;
    started_ = true;
    ended_ = false;
  }
  changed_.notify_all();
}

std::exception_ptr HelperThread::wait() {
  std::unique_lock lock(mutex_);
  if (!started_) throw std::logic_error("a wait for no work of the helper thread");
  changed_.wait(lock, [this] { return ended_; });
  started_ = false;
  work_ = nullptr;
  return std::exchange(fault_, nullptr);
}

void HelperThread::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Until wait() clears started_, ended_ keeps a finished piece from running again.
    changed_.wait(lock, [this] { return closing_ || (started_ && !ended_); });
    if (closing_) return;
    // The piece stays as it is until it has ended and been waited for.
    lock.unlock();
    std::exception_ptr fault;
    try {
      work_();
    } catch (...) {
      // An exception leaving the thread's function would terminate the process.
      fault = std::current_exception();
    }
    lock.lock();
    fault_ = fault;
    ended_ = true;
    changed_.notify_all();
  }
}

}  // namespace darcalim
