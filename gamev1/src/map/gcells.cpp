// gcells.cpp -- cell arrays in huge pages, and the parallel fill of one from a grid file's bytes
#include "gcells.h"

#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Arrays from this size on get a mapping of their own, aligned to and sized in huge pages.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Cell bytes read at once, and handed to one thread to store: 2 MiB of cells, one huge page.
constexpr std::size_t kBand = kHugePage / sizeof(GCell);
// More storing threads than this only queue on the memory bus.
constexpr unsigned kMaxStorers = 8;

// A mapping of at least bytes, starting on a huge page boundary; null when refused.
void* MapAligned(std::size_t bytes) {
  const std::size_t padded = bytes + kHugePage;
  void* mapped = ::mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t end = start + padded, used = aligned + bytes;
  if (end > used) ::munmap(reinterpret_cast<void*>(used), end - used);
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

// The cores this process may run on.
unsigned UsableCores() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

void Store(GCell* cells, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) cells[i] = GCell{bytes[i], 0};
}

// Stores bands of cell bytes into the array: on the calling thread when it has no storers, else on its
// storer threads while the caller reads the next band. A band's buffer goes back to the free ones once
// stored, so the reading is never more than a few bands ahead.
class BandStore {
 public:
  BandStore(GCell* cells, unsigned storers) : cells(cells), buffers(storers ? 2 * storers : 1) {
    for (auto& buffer : buffers) {
      buffer.resize(kBand);
      free.push_back(buffer.data());
    }
    for (unsigned i = 0; i < storers; ++i) threads.emplace_back([this] { Serve(); });
  }
  ~BandStore() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      closing = true;
    }
    work.notify_all();
    for (std::thread& thread : threads) thread.join();
  }
  BandStore(const BandStore&) = delete;
  BandStore& operator=(const BandStore&) = delete;

  // A buffer of kBand bytes to read the next band into; waits for one to come free.
  std::uint8_t* Buffer() {
    std::unique_lock<std::mutex> lock(mutex);
    stored.wait(lock, [this] { return !free.empty(); });
    std::uint8_t* buffer = free.back();
    free.pop_back();
    return buffer;
  }

  // Stores count bytes of buffer from cell first on.
  void Hand(std::uint8_t* buffer, std::uint64_t first, std::size_t count) {
    if (threads.empty()) {
      Store(cells + first, buffer, count);
      free.push_back(buffer);
      storedCells += count;
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      bands.push_back(Band{buffer, first, count});
    }
    work.notify_one();
  }

  // Waits until every band handed over is stored.
  void Finish() {
    std::unique_lock<std::mutex> lock(mutex);
    stored.wait(lock, [this] { return bands.empty() && busy == 0; });
  }

  std::uint64_t Stored() {
    std::lock_guard<std::mutex> lock(mutex);
    return storedCells;
  }

 private:
  struct Band {
    std::uint8_t* bytes;
    std::uint64_t first;
    std::size_t count;
  };

  void Serve() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      work.wait(lock, [this] { return closing || !bands.empty(); });
      if (bands.empty()) return;
      const Band band = bands.back();
      bands.pop_back();
      ++busy;
      lock.unlock();
      Store(cells + band.first, band.bytes, band.count);
      lock.lock();
      --busy;
      storedCells += band.count;
      free.push_back(band.bytes);
      stored.notify_all();
    }
  }

  GCell* cells;
  std::vector<std::vector<std::uint8_t>> buffers;
  std::vector<std::thread> threads;
  std::mutex mutex;
  std::condition_variable work;    // a band was handed over, or the store closes
  std::condition_variable stored;  // a band was stored
  std::vector<std::uint8_t*> free;
  std::vector<Band> bands;
  unsigned busy = 0;
  std::uint64_t storedCells = 0;
  bool closing = false;
};

void ShowProgress(GLoadProgress* progress, std::uint64_t stored, std::uint64_t count) {
  // A grid without cells is whole as soon as its header is read.
  const std::uint64_t percent = count == 0 ? 100 : stored * 100 / count;
  if (progress) progress->percent.store(static_cast<std::uint32_t>(percent), std::memory_order_relaxed);
}

}  // namespace

void GCellRelease::operator()(GCell* cells) const {
  if (mapped == 0)
    std::free(cells);
  else
    ::munmap(cells, mapped);
}

GCellArray GAllocateCells(std::size_t count) {
  const std::size_t bytes = count * sizeof(GCell);
  if (bytes < kHugePage) return GCellArray(static_cast<GCell*>(std::calloc(count, sizeof(GCell))), GCellRelease{});
  const std::size_t mapped = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  return GCellArray(static_cast<GCell*>(MapAligned(mapped)), GCellRelease{mapped});
}

GFillEnd GFillCells(hgeFile& file, GCell* cells, std::uint64_t count, GLoadProgress* progress) {
  const unsigned cores = UsableCores();
  const unsigned storers = cores > 1 && count > kBand ? std::min(cores, kMaxStorers) : 0;
  BandStore store(cells, storers);
  std::uint64_t done = 0;
  while (done < count) {
    if (progress && progress->cancel.load(std::memory_order_relaxed)) {
      store.Finish();
      return GFillEnd::Cancelled;
    }
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, kBand));
    std::uint8_t* buffer = store.Buffer();
    const std::size_t got = file.Read(buffer, wanted);
    store.Hand(buffer, done, got);
    done += got;
    if (got < wanted) {
      store.Finish();
      return GFillEnd::Short;
    }
    ShowProgress(progress, store.Stored(), count);
  }
  store.Finish();
  ShowProgress(progress, count, count);
  return GFillEnd::Whole;
}
