// The second thread of a run: it does one piece of work at a time beside the
// run's own thread, and waits for the next between them.
//
// A run that goes on two threads hands several pieces to it (the Box-Cox
// search, the windows of each pass); one thread kept for the whole run
// spares each piece the start of a thread of its own, which costs the
// run's thread a few tenths of a millisecond and the piece a late start.
//
// start() hands a piece over; wait() returns once it has ended, with the
// exception it ended on (none when it ran to its end). Everything the piece
// wrote is visible to the caller once wait() has returned. Starting a piece
// while another is under way, or waiting when none was started, is a fault
// of the program (std::logic_error). The destructor waits for a piece under
// way, then ends the thread.
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "common/paired_work.h"

namespace darcalim {

class HelperThread {
 public:
  HelperThread();
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;
  ~HelperThread();

  void start(Work work);
  std::exception_ptr wait();

 private:
  void serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  Work work_;
  bool started_ = false;  // a piece was handed over and not yet waited for
  bool ended_ = false;    // that piece has ended
  bool closing_ = false;
  std::exception_ptr fault_;
  std::thread thread_;  // started once the members above are made
};

}  // namespace darcalim
