#include "common/helper_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <chrono>
#include <thread>

namespace darcalim {
namespace {

// Pieces handed over in turn run on one thread other than the caller's, each
// seen whole once waited for; one that throws hands its exception back and
// leaves the helper ready for the next.
TEST(HelperThread, RunsPiecesInTurnOnOneThreadAndHandsBackTheirExceptions) {
  HelperThread helper;
  std::thread::id first_thread;
  std::thread::id second_thread;
  int sum = 0;
  helper.start([&] {
    first_thread = std::this_thread::get_id();
    for (int i = 1; i <= 100; ++i) sum += i;
  });
  EXPECT_EQ(helper.wait(), nullptr);
  EXPECT_EQ(sum, 5050);
  helper.start([] { throw std::runtime_error("piece failed"); });
  const std::exception_ptr fault = helper.wait();
  ASSERT_NE(fault, nullptr);
  EXPECT_THROW(std::rethrow_exception(fault), std::runtime_error);
  helper.start([&] { second_thread = std::this_thread::get_id(); });
  EXPECT_EQ(helper.wait(), nullptr);
  EXPECT_NE(first_thread, std::this_thread::get_id());
  EXPECT_EQ(first_thread, second_thread);
}

TEST(HelperThread, RefusesASecondPieceUnderWayAndAWaitForNone) {
  HelperThread helper;
  EXPECT_THROW(helper.wait(), std::logic_error);
  helper.start([] {});
  EXPECT_THROW(helper.start([] {}), std::logic_error);
  EXPECT_EQ(helper.wait(), nullptr);
}

// The destructor waits for the piece under way.
TEST(HelperThread, EndsOnlyAfterThePieceUnderWay) {
  bool ended = false;
  {
    HelperThread helper;
    helper.start([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ended = true;
    });
  }
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace darcalim
