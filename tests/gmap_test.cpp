// gmap_test.cpp -- loading grid files: sizes, cells, short and missing files, reloads, cell access
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "gexception.h"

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

struct LoadCase {
  const char* name;
  std::string bytes;
  std::uint32_t width, height;
  std::vector<unsigned> tiles;
  bool fails;  // with "Cannot read grid dimentions"
};

class GMapLoadTest : public GMapTest, public ::testing::WithParamInterface<LoadCase> {};

// Each case loads over a previous 2 x 1 grid, so a failure shows what it kept of it.
TEST_P(GMapLoadTest, LoadsOrFailsKeepingWhatWasRead) {
  const LoadCase& c = GetParam();
  ASSERT_EQ(Load(GridBytes(2, 1, {7, 7})), "");
  const std::string error = Load(c.bytes);
  if (c.fails) {
    EXPECT_THAT(error, StartsWith("Cannot read grid dimentions\r\nGetLastError="));
  } else {
    EXPECT_EQ(error, "");
  }
  EXPECT_EQ(map.GetWidth(), c.width);
  EXPECT_EQ(map.GetHeight(), c.height);
  EXPECT_EQ(Tiles(), c.tiles);
  for (std::uint32_t y = 0; y < map.GetHeight(); ++y) {
    for (std::uint32_t x = 0; x < map.GetWidth(); ++x) EXPECT_EQ(map.GetCell(x, y).headId, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, GMapLoadTest,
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
        LoadCase{"NoCells", GridBytes(2, 2), 2, 2, {0, 0, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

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

// 65535 x 65535 cells of 8 bytes is more than this machine can give; where it can, the short file
// is the error. Either way the map is consistent and the run ends with a message.
TEST_F(GMapTest, GridTooLargeForMemoryIsAnError) {
  const std::string error = Load(GridBytes(65535, 65535, {5}));
  ASSERT_NE(error, "");
  if (error.rfind("Not enough memory", 0) == 0) {
    EXPECT_THAT(error, StartsWith("Not enough memory for a grid of 65535 x 65535 cells\r\n"));
    EXPECT_EQ(map.GetWidth(), 0u);
    EXPECT_EQ(map.GetHeight(), 0u);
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
