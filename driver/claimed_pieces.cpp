/*
 * Hands out pieces by an atomic index once a one-time state change has published them.
 */
#include "driver/claimed_pieces.h"

#include <stdexcept>
#include <utility>

namespace darcalim {

void ClaimedPieces::settle(State state) {
  if (state_.load(std::memory_order_relaxed) != State::kWaiting) {
    throw std::logic_error("pieces of work offered or withdrawn twice");
  }
  // The release pairs with the acquire in take_part(): a thread that sees kOffered also sees
  // pieces_ and faults_ filled.
  state_.store(state, std::memory_order_release);
  state_.notify_all();
}

void ClaimedPieces::offer(std::vector<Work> pieces) {
  faults_.assign(pieces.size(), nullptr);
  pieces_ = std::move(pieces);
  settle(State::kOffered);
}

void ClaimedPieces::withdraw() { settle(State::kWithdrawn); }

void ClaimedPieces::take_part() {
  state_.wait(State::kWaiting, std::memory_order_acquire);
  if (state_.load(std::memory_order_acquire) != State::kOffered) return;
  // Each index goes to one thread, so faults_[i] needs no lock; with 3 pieces, drawing 3 or more
  // ends the loop.
  for (std::size_t i = next_.fetch_add(1); i < pieces_.size(); i = next_.fetch_add(1)) {
    try {
      pieces_[i]();
    } catch (...) {
      faults_[i] = std::current_exception();
    }
  }
}

// Takes no lock, so both threads must have finished take_part() first.
bool ClaimedPieces::failed() const {
  for (const std::exception_ptr& fault : faults_) {
    if (fault) return true;
  }
  return false;
}

}  // namespace darcalim
