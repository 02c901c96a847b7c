// gmap_test.cpp -- loading grid files: sizes, cells, short and missing files, reloads, cell access
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game_fixture.h"
#include "gexception.h"
#include "gmapsize.h"

// A grid too large for this machine must come back as an error, not end the process.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;

class GMapTest : public GameTest {
 protected:
  // Loads bytes written to data/test.grid; returns the exception text, or "" when it loaded.
  std::string Load(const std::string& bytes) {
    engine->SetFile("data/test.grid", bytes);
    try {
      map.LoadGrid("data\\test.grid");
    } catch (const GException& e) {
      return e.GetText();
    }
    return "";
  }
  // Every cell's tile, row by row.
  std::vector<unsigned> Tiles() {
    std::vector<unsigned> tiles;
    for (std::uint32_t y = 0; y < map.GetHeight(); ++y) {
      for (std::uint32_t x = 0; x < map.GetWidth(); ++x) tiles.push_back(map.GetTile(x, y));
    }
    return tiles;
  }

  GMap map;
};

// The first count cells of PatternGrid(width, height), then tile 0 up to width x height.
std::vector<unsigned> PatternTiles(std::uint32_t width, std::uint32_t height, std::size_t count) {
  std::vector<unsigned> tiles(static_cast<std::size_t>(width) * height, 0);
  for (std::size_t i = 0; i < count; ++i) tiles[i] = static_cast<unsigned>((i % width + i / width) % 24);
  return tiles;
}

// Large enough for many bands of cells stored by several threads, and cut inside a band.
constexpr std::uint32_t kWide = 1500, kTall = 900;
// Made the first time a case asks for it, not when each of the suite's processes starts.
const std::string& Large() {
  static const std::string large = PatternGrid(kWide, kTall);
  return large;
}

struct LoadCase {
  const char* name;
  std::string bytes;
  std::uint32_t width, height;
  std::vector<unsigned> tiles;
  bool fails;  // with "Cannot read grid dimentions"
  // A case of the large grid: the file is its first largeBytes bytes followed by bytes, and the tiles its
  // pattern's first largeCells cells.
  std::size_t largeBytes = 0;
  std::size_t largeCells = 0;
};

LoadCase LargeCase(const char* name, std::size_t largeBytes, std::string after, std::size_t largeCells, bool fails) {
  return LoadCase{name, std::move(after), kWide, kTall, {}, fails, largeBytes, largeCells};
}

// Loads on every core the process may use, or on one alone: the loader then stores on its own thread.
enum class Cores { All, One };

// Keeps the calling thread (and the threads it starts) on one core while it lives.
class OneCore {
 public:
  OneCore() {
    ::sched_getaffinity(0, sizeof saved, &saved);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &saved)) continue;
      CPU_SET(cpu, &one);
      break;
    }
    ::sched_setaffinity(0, sizeof one, &one);
  }
  ~OneCore() { ::sched_setaffinity(0, sizeof saved, &saved); }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;

 private:
  cpu_set_t saved;
};

class GMapLoadTest : public GMapTest, public ::testing::WithParamInterface<std::tuple<LoadCase, Cores>> {};

// Each case loads over a previous 2 x 1 grid, so a failure shows what it kept of it.
TEST_P(GMapLoadTest, LoadsOrFailsKeepingWhatWasRead) {
  const auto& [c, cores] = GetParam();
  std::optional<OneCore> oneCore;
  if (cores == Cores::One) oneCore.emplace();
  ASSERT_EQ(Load(GridBytes(2, 1, {7, 7})), "");
  const std::string bytes = c.largeBytes ? Large().substr(0, c.largeBytes) + c.bytes : c.bytes;
  const std::string error = Load(bytes);
  if (c.fails) {
    EXPECT_THAT(error, StartsWith("Cannot read grid dimentions\r\nGetLastError="));
  } else {
    EXPECT_EQ(error, "");
  }
  EXPECT_EQ(map.GetWidth(), c.width);
  EXPECT_EQ(map.GetHeight(), c.height);
  EXPECT_EQ(Tiles(), c.largeBytes ? PatternTiles(kWide, kTall, c.largeCells) : c.tiles);
  for (std::uint32_t y = 0; y < map.GetHeight(); ++y) {
    for (std::uint32_t x = 0; x < map.GetWidth(); ++x) ASSERT_EQ(map.GetCell(x, y).headId, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, GMapLoadTest,
    ::testing::Combine(
        ::testing::Values(
            LoadCase{"ThreeByTwo", GridBytes(3, 2, {0, 1, 2, 3, 4, 5}), 3, 2, {0, 1, 2, 3, 4, 5}, false},
            LoadCase{"TrailingBytesIgnored", GridBytes(2, 1, {21, 20, 9, 9, 9}), 2, 1, {21, 20}, false},
            LoadCase{"CodesAbove23Kept", GridBytes(2, 1, {24, 255}), 2, 1, {24, 255}, false},
            LoadCase{"ZeroByZero", GridBytes(0, 0), 0, 0, {}, false},
            LoadCase{"ZeroWidthManyRows", GridBytes(0, 500), 0, 500, {}, false},
            LoadCase{"Empty", "", 0, 0, {}, true}, LoadCase{"OneByte", std::string(1, '\x03'), 0, 0, {}, true},
            LoadCase{"WidthOnly", std::string("\x03\x00", 2), 0, 0, {}, true},
            LoadCase{"ThreeBytes", std::string("\x03\x00\x02", 3), 0, 0, {}, true},
            LoadCase{"CellsShort", GridBytes(3, 2, {1, 2, 3, 4}), 3, 2, {1, 2, 3, 4, 0, 0}, true},
            LoadCase{"NoCells", GridBytes(2, 2), 2, 2, {0, 0, 0, 0}, true},
            LargeCase("Large", 4 + kWide * kTall, "", kWide * kTall, false),
            LargeCase("LargeTrailingBytesIgnored", 4 + kWide * kTall, "\x05\x06", kWide * kTall, false),
            LargeCase("LargeCutInsideABand", 4 + 1000001, "", 1000001, true),
            LargeCase("LargeOneCellShort", 4 + kWide * kTall - 1, "", kWide * kTall - 1, true)),
        ::testing::Values(Cores::All, Cores::One)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == Cores::One ? "_OneCore" : "");
    });

// Bytes in memory read as a grid file, which sets the load's cancel flag once cancelAt bytes are read.
class CancellingFile final : public hgeFile {
 public:
  CancellingFile(std::string bytes, std::size_t cancelAt, GLoadProgress& progress)
      : bytes(std::move(bytes)), cancelAt(cancelAt), progress(progress) {}
  std::size_t Read(void* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, bytes.size() - position);
    std::memcpy(buffer, bytes.data() + position, count);
    position += count;
    if (position >= cancelAt) progress.cancel = true;
    return count;
  }
  std::uint64_t Size() const override { return bytes.size(); }
  bool Failed() const override { return false; }
  std::size_t Position() const { return position; }

 private:
  std::string bytes;
  std::size_t position = 0;
  std::size_t cancelAt;
  GLoadProgress& progress;
};

class GMapCancelTest : public GMapTest, public ::testing::WithParamInterface<Cores> {};

// A quit stops the load at its next band of cells: nothing more is read, and every cell read was stored.
TEST_P(GMapCancelTest, ACancelledLoadStopsReadingAndKeepsTheCellsRead) {
  std::optional<OneCore> oneCore;
  if (GetParam() == Cores::One) oneCore.emplace();
  GLoadProgress progress;
  CancellingFile file(Large(), 300000, progress);
  try {
    map.LoadGrid(file, &progress);
    FAIL() << "the load was not cancelled";
  } catch (const GException& e) {
    EXPECT_THAT(e.GetText(), StartsWith("Grid loading cancelled\r\n"));
  }
  ASSERT_LT(file.Position(), Large().size() / 2);
  EXPECT_EQ(Tiles(), PatternTiles(kWide, kTall, file.Position() - 4));
  EXPECT_LT(progress.percent.load(), 50u);
}

INSTANTIATE_TEST_SUITE_P(Cores, GMapCancelTest, ::testing::Values(Cores::All, Cores::One),
                         [](const auto& info) { return std::string(info.param == Cores::One ? "OneCore" : "All"); });

TEST_F(GMapTest, MissingFileLeavesTheGridAsItWas) {
  ASSERT_EQ(Load(GridBytes(3, 2, {0, 1, 2, 3, 4, 5})), "");
  try {
    map.LoadGrid("data\\absent.grid");
    FAIL() << "loaded a missing file";
  } catch (const GException& e) {
    EXPECT_THAT(e.GetText(), StartsWith("Cannot load grid from data\\absent.grid\r\nGetLastError="));
  }
  EXPECT_EQ(map.GetTile(2, 0), 2u);
  EXPECT_EQ(map.GetTile(0, 1), 3u);
}

// Only a regular file is a grid: a directory or a pipe with no writer is refused at once (never waited
// on), with the message of a file that cannot be opened, and the map is kept.
TEST_F(GMapTest, AnythingButARegularFileCannotBeOpened) {
  const fs::path dir = fs::temp_directory_path() / ("gmap_test_" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder.grid");
  ASSERT_EQ(::mkfifo((dir / "pipe.grid").c_str(), 0600), 0);
  ASSERT_EQ(Load(GridBytes(3, 2, {0, 1, 2, 3, 4, 5})), "");
  struct Case {
    std::string path;
    int error;  // the last-error code shown
  };
  for (const Case& c : {Case{(dir / "folder.grid").string(), EISDIR}, Case{(dir / "pipe.grid").string(), EINVAL},
                        Case{"/dev/zero", EINVAL}}) {
    try {
      map.LoadGrid(c.path);
      ADD_FAILURE() << "loaded " << c.path;
    } catch (const GException& e) {
      EXPECT_EQ(e.GetText(), "Cannot load grid from " + c.path + "\r\nGetLastError=" + std::to_string(c.error));
    }
    EXPECT_EQ(map.GetWidth(), 3u);
    EXPECT_EQ(map.GetTile(0, 1), 3u);
  }
  fs::remove_all(dir);
}

TEST_F(GMapTest, CellsSpanningManyReadBlocksLandInRowMajorOrder) {
  ASSERT_EQ(Load(PatternGrid(1000, 300)), "");
  ASSERT_EQ(map.GetWidth(), 1000u);
  ASSERT_EQ(map.GetHeight(), 300u);
  for (std::uint32_t y : {0u, 65u, 66u, 299u}) {
    for (std::uint32_t x : {0u, 535u, 536u, 999u}) EXPECT_EQ(map.GetTile(x, y), (x + y) % 24) << x << "," << y;
  }
}

// 65535 x 65535 cells of 8 bytes need 32 GiB. Where the machine has less, the header alone is enough to
// refuse the grid, with what it needs against what the machine has; where it has more, the short file is
// the error. Either way the map is consistent and the run ends with a message.
TEST_F(GMapTest, GridTooLargeForMemoryIsAnError) {
  const std::string error = Load(GridBytes(65535, 65535, {5}));
  if (GMachineMemory() < (std::uint64_t{32} << 30)) {
    EXPECT_THAT(error, StartsWith("A 65535 x 65535 map needs 32 GiB; this machine has "));
    EXPECT_EQ(map.GetWidth(), 0u);
    EXPECT_EQ(map.GetHeight(), 0u);
  } else if (error.rfind("Not enough memory", 0) == 0) {
    EXPECT_THAT(error, StartsWith("Not enough memory for a grid of 65535 x 65535 cells\r\n"));
    EXPECT_EQ(map.GetWidth(), 0u);
  } else {
    EXPECT_THAT(error, StartsWith("Cannot read grid dimentions"));
    EXPECT_EQ(map.GetTile(0, 0), 5u);
  }
}

TEST_F(GMapTest, ClearEmptiesAndCellsStartWithoutObjects) {
  ASSERT_EQ(Load(GridBytes(2, 2, {1, 2, 3, 4})), "");
  map.GetCell(1, 1).headId = 9;
  map.Clear();
  EXPECT_EQ(map.GetWidth(), 0u);
  EXPECT_EQ(map.GetHeight(), 0u);
  map.Clear();
  ASSERT_EQ(Load(GridBytes(2, 2, {1, 2, 3, 4})), "");
  EXPECT_EQ(map.GetCell(1, 1).headId, 0u);
}

// A reload into the grid swapped out last: the same size keeps the cell array, another size gets a
// new one, and either way every cell holds its new tile and no object.
TEST_F(GMapTest, TilesLoadedIntoAUsedGridStartWithoutObjects) {
  const std::uint8_t first[] = {1, 2, 3, 4, 5, 6}, second[] = {7, 8, 9, 10, 11, 12};
  map.LoadTiles(3, 2, first);
  map.GetCell(2, 1).headId = 9;
  map.LoadTiles(2, 3, second);
  EXPECT_EQ(map.GetWidth(), 2u);
  EXPECT_EQ(map.GetHeight(), 3u);
  EXPECT_EQ(map.GetTile(1, 2), 12u);
  EXPECT_EQ(map.GetCell(1, 2).headId, 0u);
  map.GetCell(0, 0).headId = 5;
  map.LoadTiles(1, 1, first);
  EXPECT_EQ(map.GetTile(0, 0), 1u);
  EXPECT_EQ(map.GetCell(0, 0).headId, 0u);
}

using GMapDeathTest = GMapTest;

TEST_F(GMapDeathTest, CellOutsideTheGridIsAnAssertion) {
  ASSERT_EQ(Load(GridBytes(3, 2, {0, 1, 2, 3, 4, 5})), "");
  EXPECT_DEATH(map.GetCell(3, 0), "x < gridWidth.*gamev1/src/gmap");
  EXPECT_DEATH(map.GetTile(0, 2), "y < gridHeight.*gamev1/src/gmap");
  EXPECT_DEATH(map.GetCell(0xFFFFFFFFu, 0), "x < gridWidth");
  ASSERT_EQ(Load(GridBytes(0, 0)), "");
  EXPECT_DEATH(map.GetCell(0, 0), "x < gridWidth.*gamev1/src/gmap");
}

}  // namespace
