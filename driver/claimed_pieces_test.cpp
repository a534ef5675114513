/*
 * Checks the sharing of pieces between an owner and a second thread through counters that the
 * pieces increment. The second thread is joined before the counts are read, so its writes are
 * visible.
 */
#include "driver/claimed_pieces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace darcalim {
namespace {

// Pieces that count how often each ran.
std::vector<Work> counted_pieces(std::vector<std::atomic<int>>& runs) {
  std::vector<Work> pieces;
  // Each piece holds a reference into `runs`, which must outlive the pieces and keep its size.
  for (std::atomic<int>& count : runs) pieces.push_back([&count] { ++count; });
  return pieces;
}

TEST(ClaimedPieces, EveryPieceRunsOnceWhicheverThreadTakesIt) {
  // Repeated because the split between the threads varies with their timing.
  for (int round = 0; round < 50; ++round) {
    std::vector<std::atomic<int>> runs(7);
    ClaimedPieces pieces;
    std::thread other([&pieces] { pieces.take_part(); });
    pieces.offer(counted_pieces(runs));
    pieces.take_part();
    other.join();
    for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 1);
    EXPECT_FALSE(pieces.failed());
  }
}

TEST(ClaimedPieces, TheOtherThreadTakesPieces) {
  std::vector<std::atomic<int>> runs(3);
  ClaimedPieces pieces;
  pieces.offer(counted_pieces(runs));
  std::thread other([&pieces] { pieces.take_part(); });
  // Joining before the owner takes part leaves all three pieces to the other thread, which draws
  // indexes 0 to 3; the owner's later call draws 4 and runs nothing.
  other.join();
  for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 1);
  pieces.take_part();  // nothing left
  for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 1);
}

TEST(ClaimedPieces, WithdrawingLetsAWaitingThreadGoWithoutWork) {
  ClaimedPieces pieces;
  std::thread other([&pieces] { pieces.take_part(); });
  pieces.withdraw();
  other.join();
  EXPECT_FALSE(pieces.failed());
  // The state settles once, so even an empty offer throws after a withdrawal.
  EXPECT_THROW(pieces.offer({}), std::logic_error);
}

TEST(ClaimedPieces, APieceThatStopsLeavesTheOthersToRun) {
  std::atomic<int> after{0};
  ClaimedPieces pieces;
  pieces.offer({[] { throw std::runtime_error("stop"); }, [&after] { ++after; }});
  pieces.take_part();
  EXPECT_TRUE(pieces.failed());
  EXPECT_EQ(after.load(), 1);
  EXPECT_THROW(pieces.withdraw(), std::logic_error);
}

}  // namespace
}  // namespace darcalim
