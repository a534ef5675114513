// Work done on the run's helper thread beside the calling thread.
//
// The work starts when the task is made; wait() returns once it has ended,
// with the exception it ended on (none when it ran to its end). Everything
// the work wrote is visible to the caller once wait() has returned. The
// destructor waits, so a task never outlives what its work refers to; an
// exception left in it unseen is dropped. The helper does one task at a
// time: a second task made on it before the first has been waited for is
// a fault of the program (std::logic_error).
#pragma once

#include <exception>

#include "common/paired_work.h"
#include "common/helper_thread.h"

namespace darcalim {

class SideTask {
 public:
  SideTask(HelperThread& helper, Work work);
  SideTask(const SideTask&) = delete;
  SideTask& operator=(const SideTask&) = delete;
  ~SideTask();

  std::exception_ptr wait();

 private:
  HelperThread& helper_;
  bool waited_ = false;
  std::exception_ptr fault_;
};

// `first` on the calling thread, `second` on `helper`; what a PairedWork
// does side by side.
void side_by_side(HelperThread& helper, const Work& first, const Work& second);

}  // namespace darcalim
