/*
 * Runs work on a second thread and carries its exception back to the caller.
 */
#include "driver/side_task.h"

#include <utility>

namespace darcalim {

// `fault_` is declared before `thread_`, so it exists before the work can store into it.
SideTask::SideTask(std::function<void()> work)
    : thread_([this, work = std::move(work)] {
        // An exception leaving a thread's function would end the program.
        try {
          work();
        } catch (...) {
          fault_ = std::current_exception();
        }
      }) {}

SideTask::~SideTask() {
  if (thread_.joinable()) thread_.join();
}

std::exception_ptr SideTask::wait() {
  if (thread_.joinable()) thread_.join();
  return fault_;
}

void side_by_side(const Work& first, const Work& second) {
  SideTask beside(second);
  std::exception_ptr fault;
  try {
    first();
  } catch (...) {
    fault = std::current_exception();
  }
  // Both works have ended before anything is rethrown; the fault of `first` wins.
  const std::exception_ptr beside_fault = beside.wait();
  if (fault) std::rethrow_exception(fault);
  if (beside_fault) std::rethrow_exception(beside_fault);
}

}  // namespace darcalim
