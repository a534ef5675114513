/*
 * Pairs a helper task with work on the calling thread and joins both before rethrowing a failure.
 */
#include "driver/side_task.h"

#include <utility>

namespace darcalim {

SideTask::SideTask(HelperThread& helper, Work work) : helper_(helper) { helper_.start(std::move(work)); }

SideTask::~SideTask() { wait(); }

std::exception_ptr SideTask::wait() {
  // Only the first call reaches the helper; repeats, such as the destructor's, reuse fault_.
  if (!std::exchange(waited_, true)) fault_ = helper_.wait();
  return fault_;
}

void side_by_side(HelperThread& helper, const Work& first, const Work& second) {
  SideTask beside(helper, second);
  std::exception_ptr fault;
  try {
    first();
  } catch (...) {
    fault = std::current_exception();
  }
  const std::exception_ptr beside_fault = beside.wait();
  // If both fail, second's exception is dropped.
  if (fault) std::rethrow_exception(fault);
  if (beside_fault) std::rethrow_exception(beside_fault);
}

}  // namespace darcalim
