#include "common/large_block.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace darcalim {
namespace {

TEST(LargeBlock, BlocksOnEitherSideOfTheLargeSizeHoldEveryByteWritten) {
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, kLargeBlockBytes - 1, kLargeBlockBytes,
                                  kLargeBlockBytes + 1, 3 * kLargeBlockBytes + 12345}) {
    auto* block = static_cast<unsigned char*>(allocate_large_block(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    std::memset(block, 0xA5, bytes);
    EXPECT_EQ(block[0], 0xA5) << bytes;
    EXPECT_EQ(block[bytes - 1], 0xA5) << bytes;
    free_large_block(block, bytes);
  }
  free_large_block(nullptr, kLargeBlockBytes);
}

TEST(LargeBlock, AContainerGrowingPastTheLargeSizeKeepsItsContents) {
  std::vector<unsigned char, LargeBlockAllocator<unsigned char>> bytes;
  const std::size_t count = 3 * kLargeBlockBytes + 7;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<unsigned char>(i % 251));
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < count; ++i) wrong += bytes[i] != static_cast<unsigned char>(i % 251);
  EXPECT_EQ(wrong, 0u);
  std::vector<unsigned char, LargeBlockAllocator<unsigned char>> other(5, 1);
  bytes.swap(other);
  EXPECT_EQ(bytes.size(), 5u);
  EXPECT_EQ(other.size(), count);
}

// Blocks from the ordinary allocator once the process keeps them there; a
// block mapped before that is still freed as one.
TEST(LargeBlock, BlocksKeptInTheHeapHoldEveryByteWritten) {
  const std::size_t bytes = 3 * kLargeBlockBytes + 12345;
  auto* before = static_cast<unsigned char*>(allocate_large_block(bytes));
  keep_large_blocks_in_heap();
  auto* after = static_cast<unsigned char*>(allocate_large_block(bytes));
  for (unsigned char* block : {before, after}) {
    std::memset(block, 0x5A, bytes);
    EXPECT_EQ(block[bytes - 1], 0x5A);
    free_large_block(block, bytes);
  }
}

// Whether the system may back the memory at `address` with huge pages: the
// "THPeligible" line of the mapping that holds it in /proc/self/smaps.
bool huge_page_eligible(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= at && at < end;
    } else if (inside && line.starts_with("THPeligible:")) {
      return line.find('1') != std::string::npos;
    }
  }
  return false;
}

// A large block taken after the heap is served from huge pages lies where
// the system may give it huge pages, and holds what is written to it.
TEST(LargeBlock, TheHeapServedFromHugePagesOffersThemToALargeBlock) {
  if (!serve_heap_from_huge_pages()) GTEST_SKIP() << "no huge pages on advice for this heap";
  const std::size_t bytes = 3 * kLargeBlockBytes;
  auto* block = static_cast<unsigned char*>(std::malloc(bytes));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x3C, bytes);
  EXPECT_TRUE(huge_page_eligible(block + bytes / 2));
  EXPECT_EQ(block[bytes - 1], 0x3C);
  std::free(block);
}

}  // namespace
}  // namespace darcalim
