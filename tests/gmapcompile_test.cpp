// gmapcompile_test.cpp -- descriptions compiled straight into the map's cells: same cells as the command,
// the early refusal of a grid too large for the machine, progress by rows, and a stop between rows
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "gexception.h"
#include "gmapcompile.h"
#include "gmapsize.h"
#include "gmapsource.h"
#include "gridwright_buffer.h"
#include "random_description.h"

namespace {

using ::testing::StartsWith;

// The peak of this process's address space in KiB: it grows with every mapping made, even untouched.
long PeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmPeak:" && status >> value) return value;
    status.ignore(1 << 10, '\n');
  }
  return -1;
}

class GMapCompileTest : public GameTest {
 protected:
  void TearDown() override {
    GSetMachineMemory(0);
    GameTest::TearDown();
  }

  // Plays bytes as the description "level.txt"; the exception's text before its suffix, "" when it loaded.
  std::string Play(const std::string& bytes, GLoadProgress* progress = nullptr) {
    engine->SetFile("level.txt", bytes);
    try {
      GMapSource::Argument("level.txt", "level.txt").Load(map, progress);
    } catch (const GException& e) {
      const std::string text = e.GetText();
      return text.substr(0, text.find("\r\n"));
    }
    return "";
  }

  // The grid file bytes of the map's cells, as the command writes them.
  std::string GridFile() const {
    std::string bytes = GridBytes(map.GetWidth(), map.GetHeight());
    for (std::uint32_t y = 0; y < map.GetHeight(); ++y)
      for (std::uint32_t x = 0; x < map.GetWidth(); ++x) bytes += static_cast<char>(map.GetTile(x, y));
    return bytes;
  }

  GMap map;
};

// Random descriptions, one map loaded over the last as a reload does: each compiles to the cells of the
// grid file the command writes, or fails with the command's first error after "level.txt:LINE: ".
TEST_F(GMapCompileTest, SameCellsOrErrorAsTheCommandLineCompiler) {
  int compiled = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    const std::string description = randomDescription(seed);
    std::string grid, message;
    const int status = gridwright::compileBuffer(description.data(), description.size(), grid, message);
    SCOPED_TRACE(description);
    const std::string error = Play(description);
    if (status == gridwright::kOk) {
      ASSERT_EQ(error, "");
      ASSERT_EQ(GridFile(), grid);
      for (std::uint32_t x = 0; x < map.GetWidth(); ++x) ASSERT_EQ(map.GetCell(x, map.GetHeight() - 1).headId, 0u);
      ++compiled;
    } else {
      ASSERT_NE(error, "");
      EXPECT_EQ(error.substr(error.find("ERROR: ")), message.substr(0, message.find('\n')));
    }
  }
  EXPECT_GT(compiled, 20);
}

// A dungeon description, written whole by its own compiler, reaches the cells the same way; the machine's
// memory is checked before its cells are stored.
TEST_F(GMapCompileTest, ADungeonDescriptionGivesTheCommandsCells) {
  const std::string description = "8 5 dungeon\nroom 1 1 3 3\n3 2 6 2\n";
  std::string grid, message;
  ASSERT_EQ(gridwright::compileBuffer(description.data(), description.size(), grid, message), gridwright::kOk);
  ASSERT_EQ(Play(description), "");
  EXPECT_EQ(GridFile(), grid.substr(0, 4 + 8 * 5));
  GSetMachineMemory(100);
  EXPECT_EQ(Play(description), "A 8 x 5 map needs 1 MiB; this machine has 0 MiB");
}

// A grid whose cells the machine cannot hold is refused as soon as its size is known, before any cell
// is allocated and, for a description, before the rest of it is read.
TEST_F(GMapCompileTest, AGridTooLargeForTheMachineIsRefusedWithoutAllocating) {
  GSetMachineMemory(std::uint64_t{1} << 30);
  const std::string text = "A 16384 x 16384 map needs 2 GiB; this machine has 1 GiB";
  const long before = PeakKiB();
  EXPECT_EQ(Play("16384 16384\n0 0 16383 0\nthis is never read\n"), text);
  EXPECT_EQ(Play("16384 16384 dungeon\nroom 0 0 16383 16383\nthis is never read\n"), text);
  engine->SetFile("data\\big.grid", GridBytes(16384, 16384, {1, 2, 3}));
  try {
    map.LoadGrid("data\\big.grid");
    ADD_FAILURE() << "loaded";
  } catch (const GException& e) {
    EXPECT_THAT(e.GetText(), StartsWith(text + "\r\nGetLastError="));
  }
  EXPECT_LT(PeakKiB() - before, 1 << 20) << "a cell array was mapped";
  EXPECT_EQ(map.GetWidth(), 0u);
  // What fits is compiled and loaded as before.
  GSetMachineMemory(std::uint64_t{3} << 30);
  EXPECT_EQ(Play("16384 2\n0 0 16383 0\n"), "");
  EXPECT_EQ(map.GetTile(16383, 0), 20u);
}

TEST(GMapSizeTest, TheMessageRoundsTheNeedUpAndTheMachineDown) {
  struct Case {
    std::uint32_t width, height;
    std::uint64_t machine;
    const char* text;
  } cases[] = {
      {65535, 65535, std::uint64_t{24} << 30, "A 65535 x 65535 map needs 32 GiB; this machine has 24 GiB"},
      {65535, 65535, (std::uint64_t{47} << 29) + 12345, "A 65535 x 65535 map needs 32 GiB; this machine has 23 GiB"},
      {20000, 10000, std::uint64_t{1} << 30, "A 20000 x 10000 map needs 1.5 GiB; this machine has 1 GiB"},
      {8192, 8192, std::uint64_t{300} << 20, "A 8192 x 8192 map needs 512 MiB; this machine has 300 MiB"},
      {8192, 8192, std::uint64_t{512} << 20, ""},
  };
  for (const Case& c : cases) {
    GSetMachineMemory(c.machine);
    EXPECT_EQ(GGridTooLarge(c.width, c.height), c.text);
  }
  GSetMachineMemory(0);
}

// A reload loads the next map while the one shown keeps its cells: both must fit.
TEST(GMapSizeTest, AReloadCountsTheCellsOfTheMapShown) {
  GSetMachineMemory(std::uint64_t{1} << 30);
  GSetShownCellBytes(std::uint64_t{512} << 20);
  EXPECT_EQ(GGridTooLarge(8192, 8192), "");
  EXPECT_EQ(GGridTooLarge(8192, 8193),
            "A 8192 x 8193 map needs 513 MiB beside the 512 MiB of the map shown; this machine has 1 GiB");
  EXPECT_EQ(GGridTooLarge(16384, 16384), "A 16384 x 16384 map needs 2 GiB; this machine has 1 GiB");
  GSetShownCellBytes(0);
  EXPECT_EQ(GGridTooLarge(8192, 8193), "");
  GSetMachineMemory(0);
}

// The loading screen's bar follows the rows stored.
TEST_F(GMapCompileTest, ProgressFollowsTheRowsStored) {
  GLoadProgress progress;
  GMapCells cells(map, &progress);
  std::string message;
  ASSERT_TRUE(cells.Accept(3, 8, message));
  ASSERT_TRUE(cells.Begin(3, 8));
  const std::uint8_t rows[6] = {1, 2, 3, 4, 5, 6};
  std::vector<unsigned> seen;
  for (std::uint32_t first : {0u, 2u, 4u, 6u}) {
    ASSERT_TRUE(cells.Rows(first, 2, rows));
    seen.push_back(progress.percent);
  }
  EXPECT_EQ(seen, (std::vector<unsigned>{25, 50, 75, 100}));
  EXPECT_EQ(map.GetTile(2, 7), 6u);
}

// Stops the compile once it has stored a first block of rows, as a quit during a load does; or, with
// stopAtCodedRow, once a dungeon's compile has coded that row, before any is stored.
class StopAfterFirstRows final : public gridwright::GridOutput {
 public:
  StopAfterFirstRows(GMap& map, GLoadProgress& progress) : cells(map, &progress), progress(progress) {}
  bool Accept(std::uint32_t w, std::uint32_t h, std::string& m) override { return cells.Accept(w, h, m); }
  bool CanDiscard() const override { return true; }
  bool Begin(std::uint32_t w, std::uint32_t h) override { return cells.Begin(w, h); }
  bool Rows(std::uint32_t first, std::uint32_t count, const std::uint8_t* codes) override {
    rowsStored += count;
    progress.cancel = true;
    return cells.Rows(first, count, codes);
  }
  void Coded(std::uint32_t rows, std::uint32_t height) override {
    cells.Coded(rows, height);
    rowsCoded = rows;
    if (rows >= stopAtCodedRow) progress.cancel = true;
  }
  bool End() override { return cells.End(); }
  void Discard() override {}
  std::string WriteError() const override { return cells.WriteError(); }
  bool Stopped() const override { return cells.Stopped(); }

  GMapCells cells;
  GLoadProgress& progress;
  std::uint32_t rowsStored = 0;
  std::uint32_t rowsCoded = 0;
  std::uint32_t stopAtCodedRow = UINT32_MAX;
};

TEST_F(GMapCompileTest, ACancelledCompileStopsBetweenRows) {
  GLoadProgress progress;
  progress.cancel = true;
  EXPECT_EQ(Play("40 40\n0 0 39 0\n", &progress), "Map compile cancelled");

  // 4096 rows of 4096 cells come in blocks of 256 rows: the compile ends after the first.
  engine->SetFile("wide.txt", "4096 4096\n0 0 4095 0 4095 4095\n");
  progress.cancel = false;
  StopAfterFirstRows output(map, progress);
  const std::unique_ptr<hgeFile> file = GOpenFile("wide.txt");
  ASSERT_TRUE(file);
  EXPECT_EQ(GCompileFile(*file, "wide.txt", output).status, gridwright::kStopped);
  EXPECT_EQ(output.rowsStored, 256u);
  EXPECT_EQ(progress.percent, 6u);

  // A dungeon's rows are coded before any is stored: the bar follows the coding, which stops between rows.
  engine->SetFile("dungeon.txt", "64 1000 dungeon\nroom 0 0 63 999\n");
  progress.cancel = false;
  progress.percent = 0;
  StopAfterFirstRows dungeon(map, progress);
  dungeon.stopAtCodedRow = 500;
  const std::unique_ptr<hgeFile> dungeonFile = GOpenFile("dungeon.txt");
  ASSERT_TRUE(dungeonFile);
  EXPECT_EQ(GCompileFile(*dungeonFile, "dungeon.txt", dungeon).status, gridwright::kStopped);
  EXPECT_EQ(dungeon.rowsCoded, 500u);
  EXPECT_EQ(dungeon.rowsStored, 0u);
  EXPECT_EQ(progress.percent, 50u);
}

}  // namespace
