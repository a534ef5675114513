#include "common/large_block.h"

#include <atomic>
#include <new>

// A sanitizer brings its own allocator: the heap is then not the C
// library's, and under AddressSanitizer every block comes from the ordinary
// allocator, which it watches.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DARCALIM_ORDINARY_BLOCKS_ONLY 1
#endif
#if __has_feature(thread_sanitizer)
#define DARCALIM_SANITIZER_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DARCALIM_ORDINARY_BLOCKS_ONLY 1
#endif
#if defined(__SANITIZE_THREAD__) || defined(DARCALIM_ORDINARY_BLOCKS_ONLY)
#define DARCALIM_SANITIZER_HEAP 1
#endif
#if defined(__linux__) && !defined(DARCALIM_ORDINARY_BLOCKS_ONLY)
#define DARCALIM_MAPPED_BLOCKS 1
#endif
#if defined(DARCALIM_MAPPED_BLOCKS) && defined(__GLIBC__) && !defined(DARCALIM_SANITIZER_HEAP)
#define DARCALIM_HEAP_ON_HUGE_PAGES 1
#endif

#if defined(DARCALIM_MAPPED_BLOCKS)
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#endif
#if defined(DARCALIM_HEAP_ON_HUGE_PAGES)
#include <malloc.h>
#include <unistd.h>
#endif

namespace darcalim {

#if defined(DARCALIM_MAPPED_BLOCKS)
namespace {

constexpr std::size_t kPageBytes = 4096;

// Whether the system gives huge pages where asked ("[always]" or
// "[madvise]" chosen among its settings). Without them a mapped block would
// only cost more faults than a block of the ordinary allocator, which a
// worker of the batch or the hindcast reuses from run to run.
bool huge_pages_on_advice() {
  static const bool on_advice = [] {
    std::ifstream settings("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(settings, text);
    return text.find("[always]") != std::string::npos || text.find("[madvise]") != std::string::npos;
  }();
  return on_advice;
}

// The process's choice of keep_large_blocks_in_heap: a setting of its
// allocator made once before any thread starts, like the C library's own.
// Once a block has been mapped the choice stays: a mapped block must be
// freed as one.
std::atomic<bool> blocks_in_heap{false};
std::atomic<bool> block_mapped{false};

bool is_mapped(std::size_t bytes) {
  return bytes >= kLargeBlockBytes && !blocks_in_heap.load(std::memory_order_relaxed) && huge_pages_on_advice();
}

// The bytes a mapped block spans: whole ordinary pages.
std::size_t mapped_length(std::size_t bytes) { return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes; }

// The start of the first whole huge page at or above an address.
std::uintptr_t huge_page_above(std::uintptr_t address) {
  return (address + kLargeBlockBytes - 1) / kLargeBlockBytes * kLargeBlockBytes;
}

// Maps `length` bytes aligned to kLargeBlockBytes: a mapping of that much
// more, whose unaligned head and tail are given back.
void* map_aligned(std::size_t length) {
  void* raw = mmap(nullptr, length + kLargeBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = huge_page_above(start);
  const std::uintptr_t end = start + length + kLargeBlockBytes;
  if (aligned > start) munmap(raw, aligned - start);
  if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  return reinterpret_cast<void*>(aligned);
}

}  // namespace
#endif

#if defined(DARCALIM_HEAP_ON_HUGE_PAGES)
namespace {
// The end of the last whole huge page at or below an address.
std::uintptr_t huge_page_below(std::uintptr_t address) { return address / kLargeBlockBytes * kLargeBlockBytes; }
}  // namespace
#endif

bool serve_heap_from_huge_pages() {
#if defined(DARCALIM_HEAP_ON_HUGE_PAGES)
  if (blocks_in_heap.load(std::memory_order_relaxed) || !huge_pages_on_advice()) return false;
  // Every thread in the one heap, blocks up to twice the reserve in it too,
  // and what is freed kept there.
  constexpr int kHeapBlocksUpTo = static_cast<int>(2 * kHeapReserveBytes);
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, kHeapBlocksUpTo);
  mallopt(M_TRIM_THRESHOLD, kHeapBlocksUpTo);
  // The reserve taken as one block at the top of the heap, and its whole
  // huge pages advised before anything touches them.
  void* reserve = std::malloc(kHeapReserveBytes);
  if (reserve == nullptr) return false;
  const auto start = reinterpret_cast<std::uintptr_t>(reserve);
  const auto end = start + kHeapReserveBytes;
  const std::uintptr_t from = huge_page_above(start);
  const std::uintptr_t to = huge_page_below(end);
  const bool in_heap = end <= reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (!in_heap || to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0) {
    std::free(reserve);
    return false;
  }
  // The bytes below the first huge page stay taken, untouched, for the life
  // of the process; the rest goes back to the heap, whose next blocks so
  // begin on that huge page.
  if (from == start || std::realloc(reserve, from - start) == nullptr) std::free(reserve);
  blocks_in_heap.store(true, std::memory_order_relaxed);
  return true;
#else
  return false;
#endif
}

void keep_large_blocks_in_heap() {
#if defined(DARCALIM_MAPPED_BLOCKS)
  if (!block_mapped.load(std::memory_order_relaxed)) blocks_in_heap.store(true, std::memory_order_relaxed);
#endif
}

void* allocate_large_block(std::size_t bytes) {
#if defined(DARCALIM_MAPPED_BLOCKS)
  if (is_mapped(bytes)) {
    void* block = map_aligned(mapped_length(bytes));
    block_mapped.store(true, std::memory_order_relaxed);
    // Advice only: the system may still serve ordinary pages.
    madvise(block, bytes / kLargeBlockBytes * kLargeBlockBytes, MADV_HUGEPAGE);
    return block;
  }
#endif
  return ::operator new(bytes);
}

void free_large_block(void* block, [[maybe_unused]] std::size_t bytes) noexcept {
  if (block == nullptr) return;
#if defined(DARCALIM_MAPPED_BLOCKS)
  if (is_mapped(bytes)) {
    munmap(block, mapped_length(bytes));
    return;
  }
#endif
  ::operator delete(block);
}

}  // namespace darcalim
