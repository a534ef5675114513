// Pieces of work that two threads share once the first has offered them:
// each piece runs once, on whichever thread comes to it first, in the order
// given.
//
// The thread that owns the pieces offers them, then takes part; the other
// thread takes part when it is free, after offer() or withdraw() (it waits
// for one of the two). Every piece ends before take_part() returns on the
// thread that ran it; its writes are the caller's once that thread has been
// joined or waited for (a SideTask's wait()). A piece that ends on an
// exception keeps it (failed()), and the other pieces still run. An owner
// that will offer nothing must withdraw, or the other thread waits for ever;
// offering or withdrawing twice is a fault of the program (std::logic_error).
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <vector>

#include "common/paired_work.h"

namespace darcalim {

class ClaimedPieces {
 public:
  void offer(std::vector<Work> pieces);
  void withdraw();
  void take_part();
  bool failed() const;

 private:
  enum class State : int { kWaiting, kOffered, kWithdrawn };
  void settle(State state);

  std::vector<Work> pieces_;
  std::vector<std::exception_ptr> faults_;
  std::atomic<State> state_{State::kWaiting};
  std::atomic<std::size_t> next_{0};
};

}  // namespace darcalim
