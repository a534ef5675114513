// Memory for the few large tables of a run: the run object itself and the
// images of its record files, a few MB each, touched for the first time by
// every run.
//
// Where the system gives huge pages on advice (Linux, transparent huge pages
// "always" or "madvise"), a block of kLargeBlockBytes (2 MiB) or more is
// mapped on its own, aligned to 2 MiB, and its whole 2 MiB pieces are
// offered as huge pages (madvise MADV_HUGEPAGE), so that the first touch of
// each piece costs one fault instead of 512; the rest of the block keeps
// ordinary pages, so the resident set grows by no more than the block's
// size. The block goes back to the system when it is freed. Every other
// block comes from the ordinary allocator: a smaller one, any block on a
// system without huge pages on advice, and any block under
// AddressSanitizer. A mapped block reads as zeros; an ordinary one as the
// allocator leaves it.
//
// A process that does many runs and has its allocator keep what a run frees
// for the next (the batch's and the hindcast's workers) calls
// keep_large_blocks_in_heap once, at the start of main before any thread is
// started: from then on every block comes from the ordinary allocator, whose
// memory is already in use after the first run, where a mapped block would
// cost every run its faults anew. (Called after a block has been mapped, it
// does nothing.)
//
// A process that does a single run (darcalim) calls
// serve_heap_from_huge_pages once, at the start of main before any thread is
// started: the ordinary allocator then serves every thread, and every block
// (the large ones too, which are then no longer mapped on their own), from
// one heap whose next kHeapReserveBytes are offered as huge pages before
// anything touches them, and keeps there what is freed. The run's tables,
// the reports' text and the record images so cost a run a few faults
// instead of one for each page they touch, at the price of a resident set
// rounded up to whole huge pages. The bytes below the first of those huge
// pages (less than 2 MiB) stay taken, untouched, for the life of the
// process. It tells whether the heap was so offered; it does nothing where
// huge pages are not given on advice, under a sanitizer (which brings its
// own allocator), after keep_large_blocks_in_heap, and offers nothing when
// the reserve does not come from the heap; in that last case, and when the
// advice is refused, the allocator's settings (one heap for every thread,
// blocks up to twice kHeapReserveBytes in it, nothing freed given back)
// stay in force.
//
// allocate_large_block throws std::bad_alloc when no memory can be had;
// free_large_block takes the block and the byte count it was allocated with.
#pragma once

#include <cstddef>

namespace darcalim {

inline constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;
inline constexpr std::size_t kHeapReserveBytes = std::size_t{16} << 20;

void keep_large_blocks_in_heap();
bool serve_heap_from_huge_pages();
void* allocate_large_block(std::size_t bytes);
void free_large_block(void* block, std::size_t bytes) noexcept;

// The same as an allocator for the standard containers (a record image).
template <typename T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(allocate_large_block(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { free_large_block(block, n * sizeof(T)); }

  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace darcalim
