// gridwright_test.cpp -- runs the built gridwright on descriptions and checks its grid file, messages and status
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compile_memory.h"
#include "gridwright_buffer.h"
#include "fixup.h"
#include "gridwright_reference.h"
#include "random_description.h"
#include "raster.h"
#include "scan.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Grid file bytes from its size and rows of codes ("21 1 20 / 0 0 0"); no rows means all cells 0.
std::string gridBytes(unsigned width, unsigned height, const std::string& rows) {
  std::string bytes{char(width & 0xFF), char(width >> 8), char(height & 0xFF), char(height >> 8)};
  std::string cells(size_t(width) * height, '\0');
  std::istringstream in(rows);
  std::string token;
  size_t i = 0;
  while (in >> token) {
    if (token == "/") continue;
    EXPECT_LT(i, cells.size()) << "too many codes in " << rows;
    if (i < cells.size()) cells[i] = char(std::stoi(token));
    ++i;
  }
  EXPECT_TRUE(i == 0 || i == cells.size()) << "expected rows hold " << i << " codes";
  return bytes + cells;
}

class GridwrightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir = fs::path(::testing::TempDir()) / ("gridwright_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs gridwright with args; a fileSizeLimit other than 0 caps the size of every file it writes.
  RunResult Run(const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
    fs::path outPath = dir / "stdout", errPath = dir / "stderr";
    int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    RunResult result;
    pid_t pid = Spawn(args, outFd, errFd, fileSizeLimit);
    close(outFd);
    close(errFd);
    result.status = Wait(pid);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
  }

  // Starts gridwright with args and its messages thrown away; returns its process id.
  pid_t Start(const std::vector<std::string>& args) {
    int null = open("/dev/null", O_WRONLY);
    pid_t pid = Spawn(args, null, null, 0);
    close(null);
    return pid;
  }

  static pid_t Spawn(const std::vector<std::string>& args, int outFd, int errFd, rlim_t fileSizeLimit) {
    std::vector<char*> argv{const_cast<char*>(GRIDWRIGHT_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      dup2(outFd, 1);
      dup2(errFd, 2);
      if (fileSizeLimit != 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        struct rlimit limit {fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      execv(GRIDWRIGHT_PROGRAM, argv.data());
      _exit(127);
    }
    return pid;
  }

  // The exit status, or 128 + the signal that ended it.
  static int Wait(pid_t pid) {
    int wstatus = 0;
    if (pid <= 0 || waitpid(pid, &wstatus, 0) != pid) return -1;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }

  // The names in the test's directory, so that a stray temporary file shows.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
  }

  // Compiles description into dir/map.grid.
  RunResult Compile(const std::string& description) {
    writeFile(Input(), description);
    return Run({Input().string(), Output().string()});
  }

  fs::path Input() const { return dir / "map.txt"; }
  fs::path Output() const { return dir / "map.grid"; }

  fs::path dir;
};

struct GridCase {
  const char* name;
  std::string description;
  unsigned width;
  unsigned height;
  const char* rows;
};

const std::string kLongLine = "0 0 2 0" + std::string(2038, ' ') + "2 21";  // 2049 characters

// 8 6 / 0 0 5 0 5 5: a corner, a dead end at each end of the passage.
const char* const kCornerRows =
    "21 1 1 1 1 4 0 0 / 0 0 0 0 0 2 0 0 / 0 0 0 0 0 2 0 0 / 0 0 0 0 0 2 0 0 / 0 0 0 0 0 2 0 0 / "
    "0 0 0 0 0 22 0 0";

const GridCase kGridCases[] = {
    {"CornerAndDeadEnds", "8 6\n0 0 5 0 5 5\n", 8, 6,
     kCornerRows},
    {"CrLfLineEnds", "8 6\r\n0 0 5 0 5 5\r\n", 8, 6,
     kCornerRows},
    {"Crossing", "7 7\n0 3 6 3\n3 0 3 6\n", 7, 7,
     "0 0 0 23 0 0 0 / 0 0 0 2 0 0 0 / 0 0 0 2 0 0 0 / 21 1 1 11 1 1 20 / 0 0 0 2 0 0 0 / "
     "0 0 0 2 0 0 0 / 0 0 0 22 0 0 0"},
    {"Junction", "5 3\n0 1 4 1\n2 1 2 2\n", 5, 3, "0 0 0 0 0 / 21 1 8 1 20 / 0 0 22 0 0"},
    {"FallingRight", "5 3\n0 0 4 2\n", 5, 3, "14 15 0 0 0 / 18 19 14 15 0 / 0 0 18 19 20"},
    {"RisingLeft", "5 3\n4 0 0 2\n", 5, 3, "0 0 0 12 13 / 0 12 13 16 17 / 21 16 17 0 0"},
    {"RisingRight", "5 3\n0 2 4 0\n", 5, 3, "0 0 12 13 20 / 12 13 16 17 0 / 16 17 0 0 0"},
    {"FallingLeft", "5 3\n4 2 0 0\n", 5, 3, "21 14 15 0 0 / 0 18 19 14 15 / 0 0 0 18 19"},
    // A dead end drawn above no longer closes the cell below it, which stays a straight.
    {"OrderDependence", "6 4\n0 0 3 0\n0 1 0 3\n", 6, 4,
     "21 1 1 20 0 0 / 2 0 0 0 0 0 / 2 0 0 0 0 0 / 22 0 0 0 0 0"},
    // Likewise a vertical dead end on the left leaves the horizontal beside it a straight.
    {"LeftDeadEndCountsOpen", "4 3\n0 0 0 1\n1 0 3 0\n", 4, 3, "23 1 1 20 / 22 0 0 0 / 0 0 0 0"},
    {"StraightsReplaceQuarters", "6 4\n3 2 1 1\n2 0 2 3\n", 6, 4,
     "0 0 23 0 0 0 / 0 0 2 15 0 0 / 0 0 2 19 0 0 / 0 0 22 0 0 0"},
    {"HorizontalAcrossDiagonal", "6 3\n0 0 4 2\n0 1 5 1\n", 6, 3,
     "14 15 0 0 0 0 / 21 1 1 1 1 20 / 0 0 18 19 20 0"},
    {"RepeatedPoint", "6 3\n1 1 1 1 4 1\n", 6, 3, "0 0 0 0 0 0 / 0 21 1 1 20 0 / 0 0 0 0 0 0"},
    {"CommasDrawNothing", "6 3\n0,0 5,0\n", 6, 3, ""},
    {"LetterEndsPolyline", "6 6\n0 0 5 0 x 5 5 5\n", 6, 6, "21 1 1 1 1 20 / 0 0 0 0 0 0 / 0 0 0 0 0 0 / "
                                                          "0 0 0 0 0 0 / 0 0 0 0 0 0 / 0 0 0 0 0 0"},
    {"LoneNumberEndsPolyline", "6 1\n0 0 5 0 7\n", 6, 1, "21 1 1 1 1 20"},
    {"LetterAfterNumber", "6 1\n0 0 5 0x 3 0\n", 6, 1, "21 1 1 1 1 20"},
    {"SignsAndNoSpaceBeforeSign", "6 1\n+0 0+5-0\n", 6, 1, "21 1 1 1 1 20"},
    // Read in pieces of 2048 characters: "2 2" ends the first, "1" is a polyline of its own.
    {"LineOf2049Characters", "8 6\n" + kLongLine + "\n", 8, 6,
     "21 1 4 0 0 0 0 0 / 0 0 2 0 0 0 0 0 / 0 0 22 0 0 0 0 0 / 0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0 / "
     "0 0 0 0 0 0 0 0"},
    {"PieceStartsNewPolyline", "8 6\n" + kLongLine.substr(0, 2048) + " 5 0 5 3 7 3\n", 8, 6,
     "21 1 4 0 0 23 0 0 / 0 0 2 0 0 2 0 0 / 0 0 22 0 0 2 0 0 / 0 0 0 0 0 5 1 20 / 0 0 0 0 0 0 0 0 / "
     "0 0 0 0 0 0 0 0"},
    {"OnlyDimensions", "3 2", 3, 2, ""},
    {"DimensionsLineIgnoresTheRest", "8 6 0 0 5 0 then words\n", 8, 6, ""},
    {"EmptyGrid", "0 0\n", 0, 0, ""},
    {"WidestGridHeader", "65535 0\n", 65535, 0, ""},
    {"Width256", "256 1\n", 256, 1, ""},
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridCaseTest : public GridwrightTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridCaseTest, WritesGrid) {
  const GridCase& c = GetParam();
  RunResult result = Compile(c.description);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(readFile(Output()), gridBytes(c.width, c.height, c.rows));
}

INSTANTIATE_TEST_SUITE_P(Descriptions, GridCaseTest, ::testing::ValuesIn(kGridCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridwrightTest, GridFileLayout) {
  ASSERT_EQ(Compile("3 2\n0 0 2 0\n").status, 0);
  EXPECT_EQ(readFile(Output()), std::string("\x03\x00\x02\x00\x15\x01\x14\x00\x00\x00", 10));
}

struct ErrorCase {
  const char* name;
  std::string description;
  int status;
  const char* message;
};

const ErrorCase kErrorCases[] = {
    {"EmptyDescription", "", 5, "ERROR: Cannot load grid dimensions"},
    {"OneDimension", "8\n0 0 5 0\n", 5, "ERROR: Cannot load grid dimensions"},
    {"DimensionsNotNumbers", "eight six\n", 5, "ERROR: Cannot load grid dimensions"},
    {"WrongDirection", "8 6\n0 0 3 1\n", 6, "ERROR: wrong line direction from (0, 0) to (3, 1)\n"},
    {"DiagonalOverPassage", "6 3\n0 1 5 1\n0 0 4 2\n", 1,
     "ERROR: invalid surface combination at (0, 1): new=18, old=1\n"},
    {"DiagonalsCrossing", "9 9\n0 0 8 4\n0 4 8 0\n", 1,
     "ERROR: invalid surface combination at (2, 2): new=12, old=18\n"},
    // Drawing order decides which error is reported: the first segment's clash in row 4 comes before the
    // second's in row 0, and reading stops at the first wrong direction.
    {"FirstCombinationErrorInDrawingOrder", "9 5\n0 4 8 4\n0 0 8 0\n0 3 2 4\n4 0 6 1\n", 1,
     "ERROR: invalid surface combination at (0, 4): new=18, old=1\n"},
    {"CombinationErrorBeforeWrongDirection", "6 3\n0 1 5 1\n0 0 4 2\n0 0 3 1\n", 1,
     "ERROR: invalid surface combination at (0, 1): new=18, old=1\n"},
    {"WrongDirectionBeforeCombinationError", "6 3\n0 1 5 1\n0 0 3 1\n0 0 4 2\n", 6,
     "ERROR: wrong line direction from (0, 0) to (3, 1)\n"},
    {"PointOutsideAfterCombinationError", "6 3\n0 1 5 1\n0 0 4 2\n0 0 9 0\n", 1,
     "ERROR: invalid surface combination at (0, 1): new=18, old=1\n"},
    // Megabytes of rows are written before the error in the last row is found; the file is emptied.
    {"CombinationErrorInLastRowOfLargeGrid", "2000 2000\n0 1999 1999 1999\n0 1001 1996 1999\n", 1,
     "ERROR: invalid surface combination at (1994, 1999): new=18, old=1\n"},
    {"PointRightOfGrid", "8 6\n0 0 8 0\n", 7, "ERROR: point (8, 0) on line 2 is outside the 8 x 6 grid\n"},
    {"PointBelowGrid", "8 6\n0 0 5 0\n\n2 2 2 6\n", 7, "ERROR: point (2, 6) on line 4 is outside the 8 x 6 grid\n"},
    // A point outside shows its numbers as they are written.
    {"NegativePoint", "8 6\n0 0 -1 0\n", 7, "ERROR: point (-1, 0) on line 2 is outside the 8 x 6 grid\n"},
    {"NegativeWithZeros", "8 6\n0 0 0 -001 0 +09\n", 7, "ERROR: point (0, -1) on line 2 is outside the 8 x 6 grid\n"},
    {"PlusAndZerosOutside", "8 6\n+0009 -0\n", 7, "ERROR: point (9, 0) on line 2 is outside the 8 x 6 grid\n"},
    {"LonePointOutside", "8 6\n9 9\n", 7, "ERROR: point (9, 9) on line 2 is outside the 8 x 6 grid\n"},
    {"AnyPointInEmptyGrid", "0 0\n0 0\n", 7, "ERROR: point (0, 0) on line 2 is outside the 0 x 0 grid\n"},
    {"LongLineCountsAsOneLine", "8 6\n" + std::string(2048, ' ') + "9 9\n", 7,
     "ERROR: point (9, 9) on line 2 is outside the 8 x 6 grid\n"},
    {"WidthTooLarge", "65536 1\n", 8,
     "ERROR: grid size 65536 x 1 is too large: width and height must be at most 65535\n"},
    {"NegativeHeight", "1 -1\n", 8,
     "ERROR: grid size 1 x 4294967295 is too large: width and height must be at most 65535\n"},
    // Numbers that no 32-bit value holds never wrap into the grid; the message shows them as written.
    {"NumberAbove32Bits", "8 6\n0 0 4294967301 0\n", 7,
     "ERROR: point (4294967301, 0) on line 2 is outside the 8 x 6 grid\n"},
    {"NegativeNumberBeyond32Bits", "8 6\n0 0 0 -4294967291\n", 7,
     "ERROR: point (0, -4294967291) on line 2 is outside the 8 x 6 grid\n"},
    {"NumberBeyond64Bits", "8 6\n+00099999999999999999999 -0\n", 7,
     "ERROR: point (99999999999999999999, 0) on line 2 is outside the 8 x 6 grid\n"},
    {"WidthAbove32Bits", "4294967297 1\n", 8,
     "ERROR: grid size 4294967297 x 1 is too large: width and height must be at most 65535\n"},
    {"HeightBeyond32BitsNegative", "1 -4294967295\n", 8,
     "ERROR: grid size 1 x -4294967295 is too large: width and height must be at most 65535\n"},
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ErrorCaseTest : public GridwrightTest, public ::testing::WithParamInterface<ErrorCase> {};

// Every error in the description leaves the grid file existing and empty.
TEST_P(ErrorCaseTest, ReportsAndLeavesEmptyGrid) {
  const ErrorCase& c = GetParam();
  RunResult result = Compile(c.description);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, c.message);
  EXPECT_EQ(result.out, "");
  ASSERT_TRUE(fs::exists(Output()));
  EXPECT_EQ(fs::file_size(Output()), 0u);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, ErrorCaseTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridwrightTest, UsageWithFewerThanTwoArguments) {
  const std::string usage =
      std::string("Usage: ") + GRIDWRIGHT_PROGRAM + " <map description file (input)> <grid file (output)>\n\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {Input().string()}}) {
    RunResult result = Run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, usage);
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(GridwrightTest, MissingDescriptionCreatesNoGrid) {
  RunResult result = Run({Input().string(), Output().string()});
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err, "ERROR: cannot open input file " + Input().string() + "\n\n");
  EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(GridwrightTest, UncreatableGridFile) {
  writeFile(Input(), "8 6\n0 0 5 0\n");
  fs::path output = dir / "missing" / "map.grid";
  RunResult result = Run({Input().string(), output.string()});
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.err, "ERROR: cannot open output grid file " + output.string() + "\n\n");
}

TEST_F(GridwrightTest, GridFileSameAsDescriptionKeepsDescription) {
  const std::string description = "8 6\n0 0 5 0\n";
  writeFile(Input(), description);
  fs::create_hard_link(Input(), dir / "link.grid");
  for (const fs::path& output : {Input(), dir / "link.grid"}) {
    RunResult result = Run({Input().string(), output.string()});
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.err, "ERROR: grid file " + output.string() + " is the input file\n\n");
    EXPECT_EQ(readFile(Input()), description);
  }
}

TEST_F(GridwrightTest, FullDiskIsReported) {
  for (const std::string& description : {std::string("0 0\n"), std::string("300 300\n0 0 299 0\n")}) {
    writeFile(Input(), description);
    RunResult result = Run({Input().string(), "/dev/full"});
    EXPECT_EQ(result.status, 10);
    EXPECT_EQ(result.err, "ERROR: cannot write grid file /dev/full: No space left on device\n");
  }
}

// A grid file that could be written only in part never takes the old grid's place: the old one stays
// whole, and no part of the new one is left beside it.
TEST_F(GridwrightTest, PartlyWrittenGridKeepsTheOldOne) {
  writeFile(Output(), gridBytes(2, 1, "21 20"));
  writeFile(Input(), "100 100\n0 0 99 0\n");
  RunResult result = Run({Input().string(), Output().string()}, 4096);
  EXPECT_EQ(result.status, 10);
  EXPECT_EQ(result.err, "ERROR: cannot write grid file " + Output().string() + ": File too large\n");
  EXPECT_EQ(readFile(Output()), gridBytes(2, 1, "21 20"));
  EXPECT_EQ(Names(), (std::set<std::string>{"map.grid", "map.txt", "stderr", "stdout"}));
}

TEST_F(GridwrightTest, UnreadableDescription) {
  RunResult result = Run({dir.string(), Output().string()});
  EXPECT_EQ(result.status, 9);
  EXPECT_EQ(result.err, "ERROR: cannot read input file " + dir.string() + ": Is a directory\n");
  EXPECT_EQ(fs::file_size(Output()), 0u);
}

TEST_F(GridwrightTest, ExistingGridFileIsReplaced) {
  writeFile(Output(), std::string(1000, 'x'));
  ASSERT_EQ(Compile("2 1\n").status, 0);
  EXPECT_EQ(readFile(Output()), gridBytes(2, 1, ""));
}

// A link is followed: the grid replaces its target, after an error too, and the link stays. A file that
// happens to carry a temporary-looking name is left alone.
TEST_F(GridwrightTest, LinkedGridFileIsReplacedThroughTheLink) {
  writeFile(dir / "real.grid", "old");
  fs::create_symlink("real.grid", Output());
  writeFile(dir / "map.grid.tmp", "mine");
  ASSERT_EQ(Compile("2 1\n").status, 0);
  EXPECT_EQ(readFile(dir / "real.grid"), gridBytes(2, 1, ""));
  ASSERT_EQ(Compile("8 6\n0 0 9 0\n").status, 7);
  EXPECT_TRUE(fs::exists(dir / "real.grid"));
  EXPECT_EQ(fs::file_size(dir / "real.grid"), 0u);
  EXPECT_TRUE(fs::is_symlink(Output()));
  EXPECT_EQ(readFile(dir / "map.grid.tmp"), "mine");
  EXPECT_EQ(Names(), (std::set<std::string>{"map.grid", "map.grid.tmp", "map.txt", "real.grid", "stderr", "stdout"}));
}

// Bytes the process has written so far, from /proc; 0 once it is gone.
uint64_t bytesWritten(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return 0;
}

// Passages every 8 rows and columns.
std::string largeDescription(unsigned width, unsigned height) {
  std::string description = std::to_string(width) + " " + std::to_string(height) + "\n";
  for (unsigned i = 0; i < std::min(width, height); i += 8) {
    std::string at = std::to_string(i);
    description += "0 " + at + " " + std::to_string(width - 1) + " " + at + "\n";
    description += at + " 0 " + at + " " + std::to_string(height - 1) + "\n";
  }
  return description;
}

// Killed at any point, gridwright leaves the old grid or the whole new one, and no other file; a SIGKILL
// between linking its hidden file and renaming it may leave that file, which the next run removes.
TEST_F(GridwrightTest, KilledRunLeavesNoPartialGrid) {
  writeFile(Input(), largeDescription(4000, 4000));
  ASSERT_EQ(Run({Input().string(), (dir / "whole.grid").string()}).status, 0);
  const std::string whole = readFile(dir / "whole.grid");
  const std::string old = gridBytes(2, 1, "21 20");
  const std::set<std::string> names{"map.grid", "map.txt", "stderr", "stdout", "whole.grid"};
  for (int signal : {SIGTERM, SIGKILL}) {
    for (uint64_t written : {uint64_t(0), whole.size() / 4, whole.size() * 3 / 4}) {
      writeFile(Output(), old);
      pid_t pid = Start({Input().string(), Output().string()});
      ASSERT_GT(pid, 0);
      for (int status = 0; bytesWritten(pid) < written && waitpid(pid, &status, WNOHANG) == 0;) {
      }
      kill(pid, signal);
      Wait(pid);
      const std::string left = readFile(Output());
      EXPECT_TRUE(left == old || left == whole) << "signal " << signal << " after " << written << " bytes: "
                                                << left.size() << " bytes left";
      std::set<std::string> left_names = Names();
      if (signal == SIGKILL) std::erase_if(left_names, [](const std::string& n) { return n.rfind(".map.grid.", 0) == 0; });
      EXPECT_EQ(left_names, names) << "signal " << signal << " after " << written << " bytes";
    }
  }
  ASSERT_EQ(Compile("2 1\n").status, 0);
  EXPECT_EQ(Names(), names) << "a killed run's hidden file outlived the next run";
}

// Two runs writing one grid file at once leave one of the two whole grids.
TEST_F(GridwrightTest, ConcurrentRunsLeaveOneWholeGrid) {
  const fs::path wide = dir / "wide.txt", tall = dir / "tall.txt";
  writeFile(wide, largeDescription(2000, 1500));
  writeFile(tall, largeDescription(1000, 3000));
  ASSERT_EQ(Run({wide.string(), (dir / "wide.grid").string()}).status, 0);
  ASSERT_EQ(Run({tall.string(), (dir / "tall.grid").string()}).status, 0);
  const std::string wideGrid = readFile(dir / "wide.grid"), tallGrid = readFile(dir / "tall.grid");
  for (int round = 0; round < 2; ++round) {
    pid_t first = Start({wide.string(), Output().string()});
    pid_t second = Start({tall.string(), Output().string()});
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);
    const std::string left = readFile(Output());
    EXPECT_TRUE(left == wideGrid || left == tallGrid) << left.size() << " bytes left";
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"map.grid", "stderr", "stdout", "tall.grid", "tall.txt", "wide.grid",
                                            "wide.txt"}));
}

// --all-errors: every error in line order with its line, the compile going on after each; warnings for
// input that draws nothing; the grid written only when there is no error.
struct ReportCase {
  const char* name;
  std::string description;
  int status;
  std::string report;  // with map.txt for the description's path
};

// The advice of the note after a diagonal drawn over a passage.
const std::string kCrossingAdvice =
    "a diagonal goes only into empty cells; for passages that cross diagonals, write the map in the dungeon "
    "language (the word dungeon after the size on the first line), where they join\n";

const ReportCase kReportCases[] = {
    {"NoFindings", "8 6\n0 0 5 0 5 5\n", 0, ""},
    // The first error, a wrong direction, would end the default run; the combination error after it shows.
    {"ErrorsInLineOrder", "6 3\n0 0 3 1\n0 1 5 1\n\n0 0 4 2\n", 6,
     "map.txt:2: ERROR: wrong line direction from (0, 0) to (3, 1)\n"
     "map.txt:5: ERROR: invalid surface combination at (0, 1): new=18, old=1\n"
     "map.txt:5: note: the diagonal from (0, 0) to (4, 2) is drawn over the passage of line 3: " + kCrossingAdvice},
    // A wrong direction leaves out its segment and the polyline goes on from (3, 1), down to (3, 5).
    {"WrongDirectionSkipsItsSegment", "8 6\n0 0 3 1 3 5 3 9\n", 6,
     "map.txt:2: ERROR: wrong line direction from (0, 0) to (3, 1)\n"
     "map.txt:2: ERROR: point (3, 9) on line 2 is outside the 8 x 6 grid\n"},
    // A point outside starts the polyline again at the next point: (5, 0) to (5, 3), then a wrong direction.
    {"OutsidePointRestartsPolyline", "8 6\n0 0 9 0 5 0 5 3 7 1\n", 7,
     "map.txt:2: ERROR: point (9, 0) on line 2 is outside the 8 x 6 grid\n"
     "map.txt:2: ERROR: wrong line direction from (5, 3) to (7, 1)\n"},
    // One error for each diagonal however many cells it meets; the first one in drawing order decides.
    {"DiagonalsMeetingEverything", "9 5\n0 4 8 4\n0 0 8 0\n0 3 2 4\n4 0 6 1\n0 0 8 4\n", 1,
     "map.txt:4: ERROR: invalid surface combination at (0, 4): new=18, old=1\n"
     "map.txt:4: note: the diagonal from (0, 3) to (2, 4) is drawn over the passage of line 2: " + kCrossingAdvice +
     "map.txt:5: ERROR: invalid surface combination at (5, 0): new=15, old=1\n"
     "map.txt:5: note: the diagonal from (4, 0) to (6, 1) is drawn over the passage of line 3: " + kCrossingAdvice +
     "map.txt:6: ERROR: invalid surface combination at (1, 0): new=15, old=1\n"
     "map.txt:6: note: the diagonal from (0, 0) to (8, 4) is drawn over the passage of line 3: " + kCrossingAdvice},
    {"DiagonalsCrossing", "9 9\n0 0 8 4\n0 4 8 0\n", 1,
     "map.txt:3: ERROR: invalid surface combination at (2, 2): new=12, old=18\n"
     "map.txt:3: note: the diagonal from (0, 4) to (8, 0) is drawn over the diagonal of line 2: diagonals cannot "
     "cross\n"},
    {"Dimensions", "eight six\n0 0 3 1\n", 5, "map.txt:1: ERROR: Cannot load grid dimensions\n"},
    {"TooLarge", "65536 1\n", 8,
     "map.txt:1: ERROR: grid size 65536 x 1 is too large: width and height must be at most 65535\n"},
    // Input dropped without an error: each a warning, the grid written as without them.
    {"DroppedInput", "8 6\n0 0 5 0\n0,0 5,0\n0 1 5.5 1\n0 2 5 2 x 5 5\n0 3 5 3x\n0 4 5 4 7\n7 5\n1 1 1 1\n\n  \n",
     0,
     "map.txt:3: warning: the polyline ends at \"0,0\", which is not a number: the rest of the line is ignored\n"
     "map.txt:4: warning: the polyline ends at \"5.5\", which is not a number: the rest of the line is ignored\n"
     "map.txt:5: warning: the polyline ends at \"x\", which is not a number: the rest of the line is ignored\n"
     "map.txt:6: warning: the polyline ends at \"3x\", which is not a number: the rest of the line is ignored\n"
     "map.txt:7: warning: lone number 7 at the end of the polyline is ignored\n"
     "map.txt:8: warning: a polyline of one point draws nothing\n"
     "map.txt:9: warning: a polyline of one point draws nothing\n"},
    // The horizontal replaces cells of the diagonal in the main drawing; the vertical where the diagonal
    // meets it, which is drawn again in order.
    {"StraightsCuttingDiagonals", "6 4\n3 2 1 1\n0 1 1 1\n2 0 2 3\n0 2 5 2\n", 0,
     "map.txt:4: warning: this straight passage cuts an earlier diagonal at (2, 1), replacing its cells\n"
     "map.txt:5: warning: this straight passage cuts an earlier diagonal at (3, 2), replacing its cells\n"},
    {"LongLine", "8 6\n" + kLongLine + "\n", 0,
     "map.txt:2: warning: line longer than 2048 characters is read in pieces of 2048, each a polyline of its "
     "own: split it\n"
     "map.txt:2: warning: lone number 1 at the end of the polyline is ignored\n"},
    {"CarriageReturnsAlone", "8 6\r0 0 5 0\r", 0,
     "map.txt:1: warning: a carriage return without a line feed does not end a line: what follows it is read "
     "as part of this line\n"
     "map.txt:1: note: the lines of the description end in a carriage return alone, so the whole map was read "
     "as one line: save it with LF or CR LF line ends\n"},
    // Hints where the classic message says little.
    {"ByteOrderMark", "\xEF\xBB\xBF" "8 6\n0 0 5 0\n", 5,
     "map.txt:1: ERROR: Cannot load grid dimensions\n"
     "map.txt:1: note: the description starts with a UTF-8 byte-order mark, which is not a number: save it "
     "without one (as UTF-8 without BOM, or as plain ASCII)\n"},
    {"LoneNumberInTheMiddle", "30 30\n0 0 10 0 10 20 10\n", 0,
     "map.txt:2: warning: lone number 10 in the middle of the polyline: the pairs go out of step at (10, 0), "
     "whose numbers come from two points; without that 10, the rest of the line is a valid polyline\n"},
    // Shifted by one, the rest leaves the grid: the lone number stays the one at the end.
    {"LoneNumberAtTheEnd", "12 30\n0 0 10 0 10 20 10\n", 0,
     "map.txt:2: warning: lone number 10 at the end of the polyline is ignored\n"},
    {"CarriageReturnAsCharacter2048", "8 6\n" + std::string(2047, ' ') + "\r0 0 5 0\n", 0,
     "map.txt:2: warning: line longer than 2048 characters is read in pieces of 2048, each a polyline of its "
     "own: split it\n"
     "map.txt:2: warning: a carriage return without a line feed does not end a line: what follows it is read "
     "as part of this line\n"},
    {"CarriageReturnLineFeedAcrossPieces", "8 6\n" + std::string(2047, ' ') + "\r\n0 0 5 0\n", 0, ""},
    {"EmptyGrid", "0 3\n", 0, "map.txt:1: warning: the grid is 0 x 3: it has no cells\n"},
    {"WarningsBetweenErrors", "8 6\n0 0 9 0\n3 3\n0 0 3 1\n", 7,
     "map.txt:2: ERROR: point (9, 0) on line 2 is outside the 8 x 6 grid\n"
     "map.txt:3: warning: a polyline of one point draws nothing\n"
     "map.txt:4: ERROR: wrong line direction from (0, 0) to (3, 1)\n"},
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ReportCaseTest : public GridwrightTest, public ::testing::WithParamInterface<ReportCase> {
 protected:
  // Runs gridwright --all-errors on the description; its messages come back with map.txt for the path.
  RunResult Report(const std::string& description) {
    writeFile(Input(), description);
    RunResult result = Run({"--all-errors", Input().string(), Output().string()});
    for (size_t at; (at = result.err.find(Input().string())) != std::string::npos;)
      result.err.replace(at, Input().string().size(), "map.txt");
    return result;
  }
};

TEST_P(ReportCaseTest, ReportsEveryFinding) {
  const ReportCase& c = GetParam();
  writeFile(Input(), c.description);
  ASSERT_EQ(Run({Input().string(), (dir / "default.grid").string()}).status, c.status);
  RunResult result = Report(c.description);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, c.report);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(readFile(Output()), readFile(dir / "default.grid"));  // empty after an error
}

INSTANTIATE_TEST_SUITE_P(Descriptions, ReportCaseTest, ::testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After 100 errors the rest are counted, warnings with them.
// The first error alone, as the game's error band shows it, comes with the notes that explain it.
TEST(FirstErrorHintsTest, ExplainTheErrorTheyFollow) {
  const struct {
    const char* name;
    std::string description;
    std::string message, hints;
  } cases[] = {
      {"ByteOrderMark", "\xEF\xBB\xBF" "8 6\n", "ERROR: Cannot load grid dimensions",
       "note: the description starts with a UTF-8 byte-order mark, which is not a number: save it without one (as "
       "UTF-8 without BOM, or as plain ASCII)"},
      {"PassageHit", "6 3\n0 1 5 1\n0 0 4 2\n", "ERROR: invalid surface combination at (0, 1): new=18, old=1",
       "note: the diagonal from (0, 0) to (4, 2) is drawn over the passage of line 2: " +
           kCrossingAdvice.substr(0, kCrossingAdvice.size() - 1)},
      {"ReadAsOneLine", "six\r0 0 5 0\r", "ERROR: Cannot load grid dimensions",
       "note: the lines of the description end in a carriage return alone, so the whole map was read as one line: "
       "save it with LF or CR LF line ends"},
      {"NothingToExplain", "6 3\n0 0 3 1\n", "ERROR: wrong line direction from (0, 0) to (3, 1)", ""},
      // Read in pairs, (0, 10) to (10, 20) goes wrong; without the lone 10 the line is drawable.
      {"LoneNumber", "30 30\n0 0 0 10 10 20 10\n", "ERROR: wrong line direction from (0, 10) to (10, 20)",
       "warning: lone number 10 in the middle of the polyline: the pairs go out of step at (10, 20), whose numbers "
       "come from two points; without that 10, the rest of the line is a valid polyline"},
      {"ReadAsOneLineWithoutError", "8 6\r0 0 5 0\r", "", ""},
  };
  for (const auto& c : cases) {
    const gridwright::CompiledGrid grid = gridwright::compileInMemory(c.description.data(), c.description.size(), "m");
    EXPECT_EQ(grid.message, c.message) << c.name;
    EXPECT_EQ(grid.hints, c.hints) << c.name;
  }
}

TEST_F(ReportCaseTest, StopsAfter100Errors) {
  std::string description = "8 6\n";
  for (int i = 0; i < 130; ++i) description += i == 110 ? "3 3\n" : "0 0 3 1\n";
  RunResult result = Report(description);
  EXPECT_EQ(result.status, 6);
  std::vector<std::string> lines;
  std::istringstream err(result.err);
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 101u) << result.err;
  EXPECT_EQ(lines[0], "map.txt:2: ERROR: wrong line direction from (0, 0) to (3, 1)");
  EXPECT_EQ(lines[99], "map.txt:101: ERROR: wrong line direction from (0, 0) to (3, 1)");
  EXPECT_EQ(lines[100], "map.txt: stopped after 100 errors; 29 more errors and 1 more warnings not shown");
}

// Warnings have a cap of their own: the first 100 by line are shown, the rest counted; a warning before the
// 100th error is shown, one after it counted with the errors. Drawing findings count the same way.
TEST_F(ReportCaseTest, StopsAfter100Warnings) {
  const struct {
    std::string description;
    int status;
    std::vector<std::pair<size_t, std::string>> lines;  // index and text; the first is the count
  } cases[] = {
      {"8 6\n" + [] { std::string s; for (int i = 0; i < 150; ++i) s += "3 3\n"; return s; }(), 0,
       {{101, ""},
        {0, "map.txt:2: warning: a polyline of one point draws nothing"},
        {99, "map.txt:101: warning: a polyline of one point draws nothing"},
        {100, "map.txt: stopped after 100 warnings; 50 more warnings not shown"}}},
      // 150 diagonals, each drawn over the passage before it, then 120 straights cutting a diagonal.
      {"400 6\n" + [] {
         std::string s;
         for (int i = 0; i < 150; ++i) s += std::to_string(2 * i) + " 1 " + std::to_string(2 * i + 1) + " 1\n";
         for (int i = 0; i < 150; ++i) s += std::to_string(2 * i) + " 0 " + std::to_string(2 * i + 4) + " 2\n";
         return s;
       }(), 1,
       {{201, ""},
        {0, "map.txt:152: ERROR: invalid surface combination at (0, 1): new=18, old=1"},
        {200, "map.txt: stopped after 100 errors; 50 more errors not shown"}}},
  };
  for (const auto& c : cases) {
    RunResult result = Report(c.description);
    EXPECT_EQ(result.status, c.status);
    std::vector<std::string> lines;
    std::istringstream err(result.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), c.lines[0].first) << result.err.substr(0, 2000);
    for (size_t i = 1; i < c.lines.size(); ++i) EXPECT_EQ(lines[c.lines[i].first], c.lines[i].second);
  }
}

// Every error of the default mode's table comes first in the report, with the same status and message.
TEST_P(ErrorCaseTest, FirstOfAllErrorsIsTheDefaultOne) {
  const ErrorCase& c = GetParam();
  writeFile(Input(), c.description);
  RunResult result = Run({"--all-errors", Input().string(), Output().string()});
  EXPECT_EQ(result.status, c.status);
  size_t start = result.err.find("ERROR: ");
  ASSERT_NE(start, std::string::npos) << result.err;
  EXPECT_EQ(result.err.substr(start, std::strlen(c.message)), c.message);
  EXPECT_EQ(fs::file_size(Output()), 0u);
}

// The option is read only in front of the file names; elsewhere the arguments mean what they always have.
// The option is read wherever it stands; the two file names are still needed.
TEST_F(GridwrightTest, AllErrorsAnywhere) {
  writeFile(Input(), "8 6\n0 0 3 1\n0 0 9 0\n");
  RunResult result = Run({Input().string(), Output().string(), "--all-errors"});
  EXPECT_EQ(result.status, 6);
  EXPECT_EQ(result.err, Input().string() + ":2: ERROR: wrong line direction from (0, 0) to (3, 1)\n" +
                            Input().string() + ":3: ERROR: point (9, 0) on line 3 is outside the 8 x 6 grid\n");
  result = Run({"--all-errors", Input().string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err.rfind("Usage: ", 0), 0u);
}

struct InMemoryResult {
  int status = -1;
  std::string message;
  std::string grid;

  bool operator==(const InMemoryResult&) const = default;
};

InMemoryResult compileInMemory(const std::string& description, bool checkFirst) {
  gridwright::Options options;
  options.checkFirst = checkFirst;
  InMemoryResult result;
  result.status =
      gridwright::compileBuffer(description.data(), description.size(), result.grid, result.message, options);
  return result;
}

InMemoryResult compileWithReference(const std::string& description) {
  InMemoryResult result;
  result.status =
      gridwright::reference::compileBuffer(description.data(), description.size(), result.grid, result.message);
  return result;
}

// The description line of the error reported, for one who shows it beside the message: the line of the
// point or segment at fault, of the diagonal for a combination error whichever way it is found.
TEST(ErrorLineTest, LineOfTheReportedError) {
  const struct {
    std::string description;
    int status;
    uint64_t line;
  } cases[] = {
      {"", 5, 1},
      {"65536 1\n", 8, 1},
      {"8 6\n0 0 5 0\n\n2 2 2 6\n", 7, 4},
      {"8 6\n" + std::string(2048, ' ') + "9 9\n0 0\n", 7, 2},
      {"8 6\n0 0 5 0\n0 0 3 1\n", 6, 3},
      {"6 3\n0 1 5 1\n\n0 0 4 2\n", 1, 4},
      {"9 5\n0 4 8 4\n0 0 8 0\n\n0 3 2 4 4 2\n4 0 6 1\n", 1, 5},
      {"6 3\n0 1 5 1\n0 0 4 2\n0 0 3 1\n", 1, 3},
      {"8 6\n0 0 5 0 5 5\n", 0, 0},
  };
  for (const auto& c : cases) {
    for (bool checkFirst : {false, true}) {
      SCOPED_TRACE(c.description);
      std::FILE* input = fmemopen(const_cast<char*>(c.description.data()), c.description.size(), "r");
      std::FILE* output = std::tmpfile();
      ASSERT_TRUE(input && output);
      gridwright::Options options;
      options.checkFirst = checkFirst;
      std::string message;
      uint64_t line = 99;
      EXPECT_EQ(gridwright::compileGrid(input, output, "map.txt", "map.grid", message, line, options), c.status);
      EXPECT_EQ(line, c.line) << message;
      std::fclose(input);
      std::fclose(output);
    }
  }
}

// The compiler draws, fixes and writes one row at a time; its grid file, message and status must be those
// of drawing the whole grid segment by segment and fixing it in place, whether it looks for a combination
// error before writing or empties the grid file after finding one.
TEST(RowByRowTest, SameResultAsWholeGrid) {
  int outcomes[11] = {};
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    std::string description = randomDescription(seed);
    InMemoryResult expected = compileWithReference(description);
    SCOPED_TRACE(description);
    ASSERT_EQ(compileInMemory(description, false), expected) << expected.message;
    ASSERT_EQ(compileInMemory(description, true), expected) << expected.message;
    ++outcomes[expected.status];
  }
  // Enough of them compile, and enough end in each error that the row-by-row drawing must get right.
  EXPECT_GT(outcomes[gridwright::kOk], 100);
  EXPECT_GT(outcomes[gridwright::kCombinationError], 100);
  EXPECT_GT(outcomes[gridwright::kDirectionError], 20);
  EXPECT_GT(outcomes[gridwright::kOutsideError], 20);
}

// The errors and cuts of the report, as "LINE: message", to compare with the plain whole-grid drawing.
std::vector<std::string> reportedErrorsAndCuts(const std::string& report) {
  std::vector<std::string> found;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("ERROR: ") == std::string::npos && line.find(" cuts an earlier diagonal ") == std::string::npos)
      continue;
    found.push_back(line.substr(std::strlen("description:")));
  }
  return found;
}

// Row by row, --all-errors finds every error and cut that drawing the whole grid segment by segment finds,
// going on after each; its status and grid are the default mode's, and its first error is the default's.
TEST(RowByRowTest, AllErrorsAsWholeGrid) {
  size_t reports[3] = {};  // with several errors, with cuts, without any error
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    std::string description = randomDescription(seed);
    InMemoryResult plain = compileInMemory(description, false);
    gridwright::Options options;
    options.allErrors = true;
    InMemoryResult all;
    all.status = gridwright::compileBuffer(description.data(), description.size(), all.grid, all.message, options);
    SCOPED_TRACE(description);
    ASSERT_EQ(all.status, plain.status) << all.message;
    ASSERT_EQ(all.grid, plain.grid);
    std::vector<std::string> expected = gridwright::reference::findAllErrors(description.data(), description.size());
    for (std::string& line : expected) line.pop_back();  // the line end
    std::vector<std::string> found = reportedErrorsAndCuts(all.message);
    ASSERT_EQ(found, expected) << all.message;
    auto firstError = std::find_if(found.begin(), found.end(), [](auto& f) { return f.find("ERROR: ") != f.npos; });
    if (plain.status != 0) {
      ASSERT_EQ(firstError->substr(firstError->find("ERROR: ")) + "\n", plain.message);
    }
    reports[0] += std::count_if(found.begin(), found.end(), [](auto& f) { return f.find("ERROR") != f.npos; }) > 1;
    reports[1] += std::count_if(found.begin(), found.end(), [](auto& f) { return f.find(" cuts ") != f.npos; }) > 0;
    reports[2] += plain.status == 0;
  }
  EXPECT_GT(reports[0], 100u);
  EXPECT_GT(reports[1], 100u);
  EXPECT_GT(reports[2], 100u);
}

// Active-list work per unit of drawing (a row, a segment, a row crossed by a segment that is not vertical)
// for random descriptions of a given scale: long verticals stacked in a few columns, and in every row a short
// horizontal and a short vertical that start there; now and then a short diagonal.
double activeListWorkPerUnit(unsigned seed, uint32_t scale) {
  std::mt19937 random(seed);
  auto below = [&](uint32_t n) { return uint32_t(random() % n); };
  const uint32_t width = 64 * scale, height = 64 * scale;
  gridwright::SegmentList segments;
  uint64_t units = height;
  auto add = [&](uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2) {
    segments.push_back({uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2)});
    units += 1 + (x1 == x2 ? 0 : segments.back().Bottom() - segments.back().Top());
  };
  for (uint32_t y = 0; y + 1 < height; ++y) {
    uint32_t x = below(8);
    add(x, y, x, y + 1 + below(height - y - 1));
    x = below(width - 9);
    add(x, y, x + 1 + below(8), y);
    add(x, y, x, y + 1);
    x = below(width / 2);
    uint32_t steps = 1 + below(std::min<uint32_t>({8, height - y - 1, (width - x - 1) / 2}));
    if (below(4) == 0) add(x, y, x + 2 * steps, y + steps);
  }
  gridwright::RowRasteriser rasteriser(segments, width, height);
  std::vector<uint8_t> row(width);
  for (uint32_t y = 0; y < height; ++y) rasteriser.DrawRow(y, row.data());
  return double(rasteriser.ActiveListWork()) / double(units);
}

// Keeping the active segments costs the same per unit of drawing on a small description and on one eight
// times as wide, as high and as long, where thousands of segments stay active across every row.
TEST(RowRasteriserTest, ActiveListWorkFollowsTheDrawing) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    double small = activeListWorkPerUnit(seed, 1), large = activeListWorkPerUnit(seed, 8);
    EXPECT_LT(large, 1.5 * small) << "seed " << seed << ": " << small << " per unit, then " << large;
  }
}

// The fix-up of many cells at once must give what fixing one cell at a time gives, at every width and
// wherever the row's chunks begin and end.
TEST(FixRowTest, WideAndPlainAgree) {
  std::mt19937 random(7);
  const uint8_t rawCodes[] = {0, 0, 0, 0, 1, 1, 2, 2, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  for (uint32_t width = 1; width <= 200; ++width) {
    for (int round = 0; round < 20; ++round) {
      std::vector<uint8_t> row(width), above(width), below(width), wide(width), plain(width);
      for (uint32_t x = 0; x < width; ++x) {
        row[x] = rawCodes[random() % std::size(rawCodes)];
        below[x] = rawCodes[random() % std::size(rawCodes)];
        above[x] = uint8_t(random() % 24);
      }
      gridwright::fixRow(row.data(), above.data(), below.data(), wide.data(), width);
      gridwright::fixRowPlain(row.data(), above.data(), below.data(), plain.data(), width);
      ASSERT_EQ(wide, plain) << "width " << width;
    }
  }
}

// Long passages give rows where most stretches hold only empty cells, quarters and verticals going on
// above and below, which stay as they are; now and then one cell among them must change: a vertical ending,
// or a horizontal straight.
TEST(FixRowTest, WideAndPlainAgreeAlongPassages) {
  std::mt19937 random(11);
  const uint8_t quietCodes[] = {0, 0, 2, 2, 2, 12, 13, 14, 15, 16, 17, 18, 19};
  const uint8_t changingCodes[] = {1, 11};
  for (uint32_t width = 34; width <= 300; ++width) {
    for (int round = 0; round < 20; ++round) {
      std::vector<uint8_t> row(width), above(width), below(width), wide(width), plain(width);
      for (uint32_t x = 0; x < width; ++x) {
        row[x] = random() % 300 == 0 ? changingCodes[random() % 2] : quietCodes[random() % std::size(quietCodes)];
        above[x] = random() % 400 == 0 ? uint8_t(random() % 24) : row[x];
        below[x] = random() % 400 == 0 ? quietCodes[random() % 2] : row[x];
      }
      gridwright::fixRow(row.data(), above.data(), below.data(), wide.data(), width);
      gridwright::fixRowPlain(row.data(), above.data(), below.data(), plain.data(), width);
      ASSERT_EQ(wide, plain) << "width " << width;
    }
  }
}

// Into an output that cannot be emptied again, such as a pipe, nothing is written unless the whole
// description compiles.
TEST_F(GridwrightTest, PipeReceivesNothingAfterAnError) {
  const struct {
    std::string description;
    int status;
    size_t bytes;
  } cases[] = {
      {"2000 2000\n0 1999 1999 1999\n0 1001 1996 1999\n", 1, 0},
      {"2000 2000\n0 1001 1996 1999\n0 1999 1999 1999\n", 0, 4 + 2000 * 2000},
      {"2000 2000\n0 1001 1996 1999\n0 0 3 1\n", 6, 0},
  };
  for (const auto& c : cases) {
    writeFile(Input(), c.description);
    std::string command = std::string(GRIDWRIGHT_PROGRAM) + " '" + Input().string() + "' /dev/stdout 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string bytes;
    char block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) bytes.append(block, got);
    int wstatus = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(wstatus), c.status) << c.description;
    EXPECT_EQ(bytes.size(), c.bytes) << c.description;
  }
}

// The description's numbers must read exactly as the C library's "%u %u%n" reads them, as long as a 32-bit
// value holds them.
TEST(ScanPairTest, MatchesScanf) {
  const char* const inputs[] = {
      "3 4",          " \t12\v\f34 rest",      "+5 -6",      "7+8",          "1-2",
      "-0 +0",        "4294967295 -2147483648", "-1 -2147483647", "0009 010", "5 x",  "5",   "x 5",
      "+ 5 6",        "- 5 6",                 "5 +",        "",             "  ",           "5,6 7",
      "5 6,7",        "12ab 3",                "\n 1\r\n2\r\n",
  };
  for (const char* input : inputs) {
    unsigned expectedX = 0, expectedY = 0;
    int consumed = 0;
    bool expectedPair = std::sscanf(input, "%u %u%n", &expectedX, &expectedY, &consumed) == 2;
    uint64_t x = 0, y = 0;
    size_t addPos = gridwright::scanPair(input, input + std::strlen(input), x, y);
    SCOPED_TRACE(input);
    ASSERT_EQ(addPos != 0, expectedPair);
    if (!expectedPair) continue;
    EXPECT_EQ(x, expectedX);
    EXPECT_EQ(y, expectedY);
    EXPECT_EQ(addPos, size_t(consumed));
  }
}

// A number of 2^32 or more, before or after a minus, or below -2^31, reads as no 32-bit value, where the C
// library would wrap it into one.
TEST(ScanPairTest, NumbersNo32BitValueHolds) {
  const uint64_t unheld = gridwright::kUnheld;
  const struct {
    const char* input;
    uint64_t x, y;
  } cases[] = {
      {"4294967296 4294967301", unheld, unheld},
      {"-4294967291 -4294967296", unheld, unheld},
      {"-2147483649 -2147483648", unheld, 2147483648u},
      {"18446744073709551621 99999999999999999999999", unheld, unheld},
      {"00000000004294967295 -00000000000000000001", 4294967295u, 4294967295u},
  };
  for (const auto& c : cases) {
    uint64_t x = 0, y = 0;
    SCOPED_TRACE(c.input);
    EXPECT_EQ(gridwright::scanPair(c.input, c.input + std::strlen(c.input), x, y), std::strlen(c.input));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

}  // namespace
