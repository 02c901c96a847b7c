// grid.cpp -- the grid's memory: zeroed, and in large pages where the system offers them
#include "grid.h"

#include <sys/mman.h>

namespace gridwright {
namespace {

constexpr uintptr_t kLargePage = uintptr_t(1) << 21;

// Drawing a vertical passage touches one byte in every row; with small pages that is a page-table walk
// per cell, so large grids ask for large pages.
void adviseLargePages(uint8_t* cells, size_t count) {
#ifdef MADV_HUGEPAGE
  uintptr_t start = (reinterpret_cast<uintptr_t>(cells) + kLargePage - 1) & ~(kLargePage - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(cells) + count) & ~(kLargePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)cells;
  (void)count;
#endif
}

}  // namespace

bool Grid::Allocate(uint32_t width, uint32_t height) {
  size_t count = size_t(width) * height;
  cells.reset(static_cast<uint8_t*>(std::calloc(count ? count : 1, 1)));
  if (cells) adviseLargePages(cells.get(), count);
  gridWidth = cells ? width : 0;
  gridHeight = cells ? height : 0;
  return cells != nullptr;
}

}  // namespace gridwright
