// dungeon_test.cpp -- the dungeon language: what each cell shows, lines in any order, objects in the
// trailer, errors on their lines; every piece the compiler gives has its picture in the atlas
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "atlaspaint.h"
#include "compile_memory.h"
#include "dungeon/pieces.h"
#include "dungeon/walk.h"
#include "gridwright_buffer.h"

namespace {

using namespace dungeon;

// A compiled grid file, its cells and what follows them.
struct Grid {
  // Stays kOk with width and height 0 until Compile fills it; a failed compile leaves the file
  // empty and the size at 0.
  gridwright::Status status = gridwright::kOk;
  std::string message;
  unsigned width = 0, height = 0;
  std::string file;

  // Cells follow the four size bytes row by row, one byte each: in a grid 8 wide, (3, 2) is byte 4
  // + 2 * 8 + 3 = 23. Nothing checks the range, so the caller makes sure that the compile
  // succeeded and that the cell is inside.
  std::uint8_t Code(unsigned x, unsigned y) const { return std::uint8_t(file[4 + y * width + x]); }
  // Throws when the file is shorter than its four size bytes, so it is for grids that compiled.
  // The product is taken in size_t, which keeps a large grid from overflowing unsigned.
  std::string Cells() const { return file.substr(4, size_t(width) * height); }
  // The start is held to the file's length, so a file that ends with its cells gives an empty
  // string where substr would throw.
  std::string Trailer() const { return file.substr(std::min(file.size(), 4 + size_t(width) * height)); }
};

// Runs the compiler on text in memory and reads the size back from the result. With allErrors the
// message lists every error and the warnings as well; without it, the first error and, for a
// dungeon, the earlier warnings as notes.
Grid Compile(const std::string& description, bool allErrors = false) {
  gridwright::Options options;
  options.allErrors = allErrors;
  Grid grid;
  grid.status = gridwright::compileBuffer(description.data(), description.size(), grid.file, grid.message, options);
  if (grid.file.size() >= 4) {
    // Sizes are stored low byte first: 0x2c 0x01 is 44 + 256 = 300. The casts to an unsigned byte
    // matter where char is signed, as a byte from 0x80 up would otherwise turn negative and spoil
    // the upper bits.
    grid.width = std::uint8_t(grid.file[0]) | std::uint8_t(grid.file[1]) << 8;
    grid.height = std::uint8_t(grid.file[2]) | std::uint8_t(grid.file[3]) << 8;
  }
  return grid;
}

// Short names keep the case table readable: L | R is a horizontal passage, and a room's cell adds
// the floor quadrants between its arms.
constexpr std::uint32_t L = kArmLeft, R = kArmRight, U = kArmUp, D = kArmDown;
constexpr std::uint32_t UL = kFloorUpLeft, UR = kFloorUpRight, DL = kFloorDownLeft, DR = kFloorDownRight;
// Takes the piece code of a slope quarter, 12 to 19 in the cases below, and gives its feature bit,
// so that quarters can be combined with arms and with one another in one cell.
std::uint32_t Q(int code) { return QuarterBit(code); }

struct Expect {
  unsigned x, y;
  // The complete set for the cell, not a minimum: one feature more or less fails. 0 stands for
  // rock.
  std::uint32_t features;
};

struct CellCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  const char* description;
  std::vector<Expect> cells;
};

// Each case shows one rule; every cell named holds the piece of exactly those features.
const CellCase kCellCases[] = {
    {"Room", "6 5 dungeon\nroom 3 3 1 1\n",
     {{0, 0, 0}, {1, 1, R | D | DR}, {2, 1, L | R | D | DL | DR}, {3, 1, L | D | DL}, {1, 2, R | U | D | UR | DR},
      {2, 2, L | R | U | D | UL | UR | DL | DR}, {3, 3, L | U | UL}, {4, 2, 0}}},
    {"RoomOfOneCell", "3 3 dungeon\nroom 1 1 1 1\n", {{1, 1, kDot}, {0, 1, 0}}},
    {"RoomsMergeWithAnInnerCorner", "7 6 dungeon\nroom 1 1 3 3\nroom 3 2 5 4\n",
     {{3, 2, L | R | U | D | UL | DL | DR}, {3, 1, L | D | DL}, {4, 2, L | R | D | DL | DR}, {3, 3, L | R | U | D | UL | UR | DR}}},
    {"Doorway", "8 5 dungeon\nroom 1 1 3 3\n3 2 6 2\n",
     {{3, 2, L | R | U | D | UL | DL}, {4, 2, L | R}, {6, 2, L}, {3, 1, L | D | DL}}},
    {"PassageInsideARoomIsFloor", "7 7 dungeon\nroom 1 1 5 5\n0 3 6 3\n3 0 3 6\n",
     {{3, 3, L | R | U | D | UL | UR | DL | DR}, {2, 3, L | R | U | D | UL | UR | DL | DR}, {1, 3, L | R | U | D | UR | DR},
      {0, 3, R}}},
    {"SlopeEndIsClosed", "5 3 dungeon\n0 0 4 2\n",
     {{0, 0, Q(14) | kCapLeft}, {1, 0, Q(15)}, {0, 1, Q(18)}, {1, 1, Q(19)}, {2, 1, Q(14)}, {4, 2, L}}},
    {"SlopeHeadingLeftEndIsClosed", "5 3 dungeon\n4 2 0 0\n", {{4, 2, Q(19) | kCapRight}, {0, 0, R}}},
    {"SlopeAfterAStraightIsTheClassicQuarter", "8 3 dungeon\n0 0 2 0 6 2\n", {{2, 0, Q(14)}, {1, 0, L | R}}},
    {"SlopeStartsOnAVerticalPassage", "6 5 dungeon\n1 0 1 4\n1 2 5 4\n",
     {{1, 2, Q(14) | kCapLeft | U | D}, {1, 1, U | D}, {5, 4, L}}},
    {"SlopeEndsOnAVerticalPassage", "6 5 dungeon\n4 0 4 4\n0 0 4 2\n", {{4, 2, L | U | D}, {3, 1, Q(15)}}},
    {"SlopeEndsOnAnotherSlope", "9 5 dungeon\n0 0 4 2\n4 2 8 0\n", {{4, 2, Q(16)}, {3, 2, Q(19)}, {8, 0, L}}},
    {"SlopeStartsFacingEachOtherStayClosed", "10 3 dungeon\n4 0 0 2\n5 0 9 2\n",
     {{4, 0, Q(13) | kCapRight}, {5, 0, Q(14) | kCapLeft}}},
    {"APassageBetweenSlopeStartsJoinsThem", "10 3 dungeon\n4 0 0 2\n5 0 9 2\n4 0 5 0\n",
     {{4, 0, Q(13)}, {5, 0, Q(14)}}},
    {"PassageEndsThatTouchStayApart", "8 1 dungeon\n0 0 3 0\n4 0 7 0\n", {{3, 0, L}, {4, 0, R}}},
    {"SlopesMeetAtOnePoint", "9 3 dungeon\n0 0 4 2\n8 0 4 2\n", {{4, 2, L | R}, {3, 2, Q(19)}, {5, 2, Q(16)}}},
    {"SlopeCrossesAStraight", "6 3 dungeon\n0 0 4 2\n0 1 5 1\n",
     {{0, 1, Q(18) | R}, {1, 1, Q(19) | L}, {2, 1, Q(14) | R}, {3, 1, Q(15) | L | R}, {5, 1, L}}},
    {"SlopeCrossesAVertical", "6 3 dungeon\n0 0 4 2\n1 0 1 2\n", {{1, 0, Q(15) | D}, {1, 1, Q(19) | U | D}, {1, 2, U}}},
    {"SlopesCross", "5 3 dungeon\n0 0 4 2\n0 2 4 0\n",
     {{1, 1, Q(13) | Q(19)}, {2, 1, Q(14) | Q(16)}, {0, 1, Q(12) | Q(18)}, {3, 1, Q(15) | Q(17)}}},
    {"SlopeLeavesARoom", "7 4 dungeon\nroom 0 0 2 2\n2 1 6 3\n",
     {{2, 1, Q(14) | U | D | UL | DL}, {2, 2, Q(18) | L | U | UL}, {3, 1, Q(15)}, {6, 3, L}}},
};

class CellCaseTest : public testing::TestWithParam<CellCase> {};

// Compiles one description and looks up the named cells; cells that a case doesn't name are not
// checked.
TEST_P(CellCaseTest, CellsShowWhatJoinsThere) {
  const Grid grid = Compile(GetParam().description);
  ASSERT_EQ(grid.status, gridwright::kOk) << grid.message;
  for (const Expect& e : GetParam().cells) {
    const std::uint8_t code = grid.Code(e.x, e.y);
    // Pieces are compared by features rather than by code, so the cases don't depend on how the
    // table numbers its pieces. The expected set goes through Canonical first, which lets a case
    // list the features as they arise; the table's set must already be in that form.
    EXPECT_EQ(PieceOf(code).features, Canonical(e.features))
        << "cell (" << e.x << ", " << e.y << ") holds " << int(code) << ", " << PieceOf(code).name;
  }
}

INSTANTIATE_TEST_SUITE_P(Descriptions, CellCaseTest, testing::ValuesIn(kCellCases),
                         [](const testing::TestParamInfo<CellCase>& info) { return info.param.name; });

// The classic pieces keep their codes where a dungeon draws what a classic description draws.
TEST(DungeonTest, ClassicShapesKeepTheirCodes) {
  // Two passages cross in the middle: 11 is the crossing, 1 and 2 the horizontal and vertical
  // straights, 20 to 23 the four ends. The numbers are written out because here the codes
  // themselves must stay fixed.
  const Grid grid = Compile("7 7 dungeon\n0 3 6 3\n3 0 3 6\n");
  ASSERT_EQ(grid.status, gridwright::kOk);
  EXPECT_EQ(grid.Code(3, 3), 11);
  EXPECT_EQ(grid.Code(0, 3), 21);
  EXPECT_EQ(grid.Code(6, 3), 20);
  EXPECT_EQ(grid.Code(3, 0), 23);
  EXPECT_EQ(grid.Code(3, 6), 22);
  EXPECT_EQ(grid.Code(1, 3), 1);
  EXPECT_EQ(grid.Code(3, 1), 2);
}

// The trailer follows the cells, always, with the objects in the description's order.
TEST(DungeonTest, TrailerHoldsTheObjectsInOrder) {
  const Grid empty = Compile("2 1 dungeon\n");
  ASSERT_EQ(empty.status, gridwright::kOk);
  // Four size bytes, two cells of rock, the mark, version 1 and a count of 0 in four bytes make
  // 15. The length is given because the text holds NULs, and the literal is split before DLVO
  // because D would be read as a further hex digit of the escape.
  EXPECT_EQ(empty.file, std::string("\x02\x00\x01\x00\x00\x00" "DLVO\x01\x00\x00\x00\x00", 15));

  // The grid is wider than 256 so that x needs both of its bytes: 299 is stored as 2b 01 and 258
  // as 02 01. An object takes five bytes, x, y and kind, which gives 9 + 3 * 5 = 24. Start stands
  // second here and is not moved to the front.
  const Grid grid = Compile("300 2 dungeon\n0 1 299 1\ntorch 299 1 # the far end\nstart 0 1\nkey 258 1\n");
  ASSERT_EQ(grid.status, gridwright::kOk) << grid.message;
  EXPECT_EQ(grid.Trailer(), std::string("DLVO\x01\x03\x00\x00\x00"
                                        "\x2b\x01\x01\x00\x05"
                                        "\x00\x00\x01\x00\x00"
                                        "\x02\x01\x01\x00\x03",
                                        24));
}

// Keys and doors may carry a name; the trailer then is version 2, with every object's text after its kind.
TEST(DungeonTest, NamesGoIntoTheTrailer) {
  // In version 2 a length of two bytes and the text follow the kind. The key thus takes 5 + 2 + 3
  // = 10 bytes, and the torch, which has no name, still carries a length of 0 and takes 7.
  const Grid grid = Compile("4 1 dungeon\n0 0 3 0\nkey 0 0 red # the red key\ndoor 2 0 red\ntorch 3 0\n", true);
  ASSERT_EQ(grid.status, gridwright::kOk) << grid.message;
  EXPECT_EQ(grid.message, "");
  EXPECT_EQ(grid.Trailer(), std::string("DLVO\x02\x03\x00\x00\x00"
                                        "\x00\x00\x00\x00\x03\x03\x00red"
                                        "\x02\x00\x00\x00\x04\x03\x00red"
                                        "\x03\x00\x00\x00\x05\x00\x00",
                                        9 + 10 + 10 + 7));
  // The name keeps its capitals, and a door without one gives an empty text.
  const std::string text = "4 1 dungeon\n0 0 3 0\nkey 0 0 Red_2\ndoor 2 0\n";
  const gridwright::CompiledGrid memory = gridwright::compileInMemory(text.data(), text.size(), "d.txt");
  ASSERT_EQ(memory.objects.size(), 2u);
  EXPECT_EQ(memory.objects[0].text, "Red_2");
  EXPECT_EQ(memory.objects[1].text, "");

  // The first word after the numbers is the name; what comes after it is a warning and doesn't
  // stop the compile.
  const Grid rest = Compile("4 1 dungeon\n0 0 3 0\nkey 0 0 red blue\n", true);
  EXPECT_EQ(rest.status, gridwright::kOk);
  EXPECT_EQ(rest.message, "description:3: warning: what follows the numbers of key is ignored\n");
}

// The in-memory compile hands the objects over, and keeps the line of an error apart from its text.
TEST(DungeonTest, InMemoryCompileGivesObjects) {
  const std::string text = "4 1 dungeon\n0 0 3 0\nexit 3 0\ndoor 1 0\n";
  const gridwright::CompiledGrid grid = gridwright::compileInMemory(text.data(), text.size(), "d.txt");
  ASSERT_EQ(grid.status, gridwright::kOk) << grid.message;
  EXPECT_TRUE(grid.dungeon);
  // The four cells are a left end, two straights and a right end, without the size bytes and the
  // trailer that a file has.
  EXPECT_EQ(grid.cells, (std::vector<std::uint8_t>{21, 1, 1, 20}));
  ASSERT_EQ(grid.objects.size(), 2u);
  EXPECT_EQ(grid.objects[0].kind, ObjectKind::Exit);
  EXPECT_EQ(grid.objects[1].x, 1);

  const std::string bad = "4 1 dungeon\n\nexit 3 0\n";
  const gridwright::CompiledGrid failed = gridwright::compileInMemory(bad.data(), bad.size(), "d.txt");
  EXPECT_EQ(failed.status, gridwright::kObjectError);
  EXPECT_EQ(failed.line, 3u);
  // No file name and line stand in front of the text, unlike in the buffer compile, since the line
  // is a field of its own here.
  EXPECT_EQ(failed.message, "ERROR: exit at (3, 0) is on rock: no passage or room reaches it");
  EXPECT_TRUE(failed.objects.empty());

  // The same passage without the word dungeon gives the same cells, so the flag is what tells a
  // caller the two languages apart.
  const std::string classic = "4 1\n0 0 3 0\n";
  const gridwright::CompiledGrid plain = gridwright::compileInMemory(classic.data(), classic.size(), "c.txt");
  EXPECT_FALSE(plain.dungeon);
  EXPECT_EQ(plain.cells, (std::vector<std::uint8_t>{21, 1, 1, 20}));
}


struct ErrorCase {
  const char* name;
  const char* description;
  gridwright::Status status;
  const char* first;  // the one message without --all-errors
  // Null where both modes give the same report, which is then compared with first.
  const char* all;    // the report of --all-errors
};

// Every error names its line, in the default mode too; --all-errors lists them all in line order.
const ErrorCase kErrorCases[] = {
    {"PointOutside", "8 6 dungeon\n0 0 9 0\n", gridwright::kOutsideError,
     "description:2: ERROR: point (9, 0) on line 2 is outside the 8 x 6 grid\n", nullptr},
    {"RoomCornerOutside", "8 6 dungeon\n\nroom 1 1 8 9\n", gridwright::kOutsideError,
     "description:3: ERROR: point (8, 9) on line 3 is outside the 8 x 6 grid\n", nullptr},
    {"ObjectOnRock", "8 6 dungeon\n0 0 3 0\nkey 3 0\ntreasure 4 0\n", gridwright::kObjectError,
     "description:4: ERROR: treasure at (4, 0) is on rock: no passage or room reaches it\n", nullptr},
    {"ObjectBesideASlope", "8 6 dungeon\n0 0 4 2\nroom 7 5 7 5\ntorch 7 5\nkey 1 0\n", gridwright::kObjectError,
     "description:5: ERROR: key at (1, 0) is on rock: no passage or room reaches it\n", nullptr},
    {"RoomCornerAsWritten", "8 6 dungeon\nroom -1 0 2 2\nroom 1 1 +007 99999999999\nkey -0 -2147483649\n",
     gridwright::kOutsideError, "description:2: ERROR: point (-1, 0) on line 2 is outside the 8 x 6 grid\n",
     "description:2: ERROR: point (-1, 0) on line 2 is outside the 8 x 6 grid\n"
     "description:3: ERROR: point (7, 99999999999) on line 3 is outside the 8 x 6 grid\n"
     "description:4: ERROR: point (0, -2147483649) on line 4 is outside the 8 x 6 grid\n"},
    // The warnings up to the error's line follow it as notes: the typo that left the door on rock.
    {"WarningsBeforeTheErrorAreNotes", "20 10 dungeon\n0 4 3 4 2O 4\ntreasure 1 4 x\ndoor 14 4\n0 5 1 5 7\n",
     gridwright::kObjectError,
     "description:4: ERROR: door at (14, 4) is on rock: no passage or room reaches it\n"
     "description:2: note: the polyline ends at \"2O\", which is not a number: the rest of the line is ignored\n"
     "description:3: note: what follows the numbers of treasure is ignored\n",
     "description:2: warning: the polyline ends at \"2O\", which is not a number: the rest of the line is ignored\n"
     "description:3: warning: what follows the numbers of treasure is ignored\n"
     "description:4: ERROR: door at (14, 4) is on rock: no passage or room reaches it\n"
     "description:5: warning: lone number 7 at the end of the polyline is ignored\n"},
    {"SecondStartAndExit", "8 6 dungeon\nroom 0 0 7 5\nstart 1 1\nexit 2 2\nstart 3 3\nexit 4 4\n",
     gridwright::kObjectError,
     "description:5: ERROR: a second start at (3, 3): a dungeon has one start, placed on line 3\n",
     "description:5: ERROR: a second start at (3, 3): a dungeon has one start, placed on line 3\n"
     "description:6: ERROR: a second exit at (4, 4): a dungeon has one exit, placed on line 4\n"},
    {"UnknownWord", "8 6 dungeon\nroom 0 0 1 1\n  chest 1 1\n", gridwright::kWordError,
     "description:3: ERROR: unknown word \"chest\": a line holds a polyline of numbers, a room, or an object "
     "(start, exit, treasure, key, door, torch)\n",
     nullptr},
    {"ObjectWithoutNumbers", "8 6 dungeon\nroom 0 0 1 1\nstart 1\nroom 1 2 3\ntorch x y\n", gridwright::kWordError,
     "description:3: ERROR: start needs two numbers: start X Y\n",
     "description:3: ERROR: start needs two numbers: start X Y\n"
     "description:4: ERROR: room needs four numbers: room X1 Y1 X2 Y2\n"
     "description:5: ERROR: torch needs two numbers: torch X Y\n"},
    {"NameNotAWord", "8 6 dungeon\nroom 0 0 7 5\nkey 1 1 red!\ndoor 2 2 abcdefghijklmnopqrstuvwxyz0123456\n",
     gridwright::kWordError,
     "description:3: ERROR: key name \"red!\" is not a word of up to 32 letters, digits, - and _\n",
     "description:3: ERROR: key name \"red!\" is not a word of up to 32 letters, digits, - and _\n"
     "description:4: ERROR: door name \"abcdefghijklmnopqrstuvwx\" is not a word of up to 32 letters, digits, - and _\n"},
    {"WrongDirection", "8 6 dungeon\n0 0 3 1\n", gridwright::kDirectionError,
     "description:2: ERROR: wrong line direction from (0, 0) to (3, 1)\n", nullptr},
    {"TooLarge", "70000 2 dungeon\n", gridwright::kSizeError,
     "description:1: ERROR: grid size 70000 x 2 is too large: width and height must be at most 65535\n", nullptr},
    {"AllInLineOrder", "8 6 dungeon # errors below\nfoo\n0 0 1 1\nexit 7 5\nroom 0 0 0 9\n",
     gridwright::kWordError,
     "description:2: ERROR: unknown word \"foo\": a line holds a polyline of numbers, a room, or an object "
     "(start, exit, treasure, key, door, torch)\n",
     "description:2: ERROR: unknown word \"foo\": a line holds a polyline of numbers, a room, or an object "
     "(start, exit, treasure, key, door, torch)\n"
     "description:3: ERROR: wrong line direction from (0, 0) to (1, 1)\n"
     "description:4: ERROR: exit at (7, 5) is on rock: no passage or room reaches it\n"
     "description:5: ERROR: point (0, 9) on line 5 is outside the 8 x 6 grid\n"},
};

class DungeonErrorTest : public testing::TestWithParam<ErrorCase> {};

// Compiles the description twice, as the mode may change the message but not the status, and
// neither may leave a partial file behind.
TEST_P(DungeonErrorTest, NamesTheLine) {
  const ErrorCase& c = GetParam();
  const Grid first = Compile(c.description);
  EXPECT_EQ(first.status, c.status);
  EXPECT_EQ(first.message, c.first);
  EXPECT_TRUE(first.file.empty());
  const Grid all = Compile(c.description, true);
  EXPECT_EQ(all.status, c.status);
  EXPECT_EQ(all.message, c.all ? c.all : c.first);
  EXPECT_TRUE(all.file.empty());
}

INSTANTIATE_TEST_SUITE_P(Descriptions, DungeonErrorTest, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// Comments draw nothing and draw no warning, in either language; other ignored text still does.
TEST(DungeonTest, CommentsDrawNoWarning) {
  // Comments stand here in the four places they can: after the size, on a line alone, after a
  // polyline and after an object.
  const Grid dungeon = Compile("4 2 dungeon # a map\n# a note\n0 0 3 0 # the passage\nstart 0 0 # here\n", true);
  EXPECT_EQ(dungeon.status, gridwright::kOk);
  EXPECT_EQ(dungeon.message, "");
  const Grid classic = Compile("4 2 # a map\n# a note 1 1 2 1\n0 0 3 0 # the passage\n0 1 3 1 7 # x\n", true);
  EXPECT_EQ(classic.status, gridwright::kOk);
  EXPECT_EQ(classic.message, "description:4: warning: lone number 7 at the end of the polyline is ignored\n");
  EXPECT_EQ(classic.Cells(), std::string("\x15\x01\x01\x14\x15\x01\x01\x14", 8));
}

// The classic language's warnings about the text itself hold for dungeons too.
TEST(DungeonTest, WarnsAboutTheTextAsTheClassicLanguageDoes) {
  const Grid crOnly = Compile("6 5 dungeon\r0 0 5 0\r", true);
  EXPECT_EQ(crOnly.status, gridwright::kOk);
  EXPECT_EQ(crOnly.message,
            "description:1: warning: a carriage return without a line feed does not end a line: what follows it is "
            "read as part of this line\n"
            "description:1: note: the lines of the description end in a carriage return alone, so the whole map was "
            "read as one line: save it with LF or CR LF line ends\n");
  const Grid lone = Compile("6 5 dungeon\r\n0 0 5 0\r\nroom 1 1 2 2\rkey 1 1\n", true);
  EXPECT_EQ(lone.message, "description:3: warning: a carriage return without a line feed does not end a line: what "
                          "follows it is read as part of this line\n"
                          "description:3: warning: what follows the numbers of room is ignored\n");
  // A side of 0 is allowed: the compile succeeds, with a warning that there is nothing to show.
  const Grid empty = Compile("0 5 dungeon\n", true);
  EXPECT_EQ(empty.status, gridwright::kOk);
  EXPECT_EQ(empty.message, "description:1: warning: the grid is 0 x 5: it has no cells\n");
  // The spaces push the polyline past column 2048.
  const Grid longLine = Compile("60 5 dungeon\n" + std::string(3000, ' ') + "0 0 5 0\nkey 5 0\n", true);
  EXPECT_EQ(longLine.status, gridwright::kOk);
  EXPECT_EQ(longLine.message, "description:2: warning: line longer than 2048 characters: split it (read whole here, "
                              "it is read in pieces of 2048 by a classic reader)\n");
  // 20 is a right end, so the passage was drawn to x = 5 and the numbers behind the spaces were
  // read.
  EXPECT_EQ(longLine.Code(5, 0), 20);
}

// A classic description's error stands alone in the default mode, whatever warnings come before it.
TEST(DungeonTest, ClassicErrorHasNoNotes) {
  const Grid classic = Compile("20 10\n0 4 2O 4\n0 0 1 1\n");
  EXPECT_EQ(classic.message, "ERROR: wrong line direction from (0, 0) to (1, 1)\n");
}

// Objects stand on every cell that a walker can stand on, whatever piece shows it; the notes of a
// failed compile reach a caller in memory apart from the error.
TEST(DungeonTest, ObjectsStandWhereverAWalkerCan) {
  // The key's cell (3, 3) is no point of these polylines. It lies on the way down the slope from
  // (2, 2), which a walker takes diagonally, so the key is accepted where one on a cell merely
  // touched by a slope is not.
  const std::string onSlopes = "6 5 dungeon\n2 2 4 3\n4 3 2 4\n4 3 2 2\nkey 3 3\n";
  EXPECT_EQ(Compile(onSlopes).status, gridwright::kOk) << Compile(onSlopes).message;
  const std::string typo = "20 10 dungeon\n0 4 2O 4\ndoor 14 4\n";
  const gridwright::CompiledGrid failed = gridwright::compileInMemory(typo.data(), typo.size(), "small.txt");
  EXPECT_EQ(failed.message, "ERROR: door at (14, 4) is on rock: no passage or room reaches it");
  EXPECT_EQ(failed.line, 3u);
  EXPECT_EQ(failed.hints,
            "small.txt:2: note: the polyline ends at \"2O\", which is not a number: the rest of the line is ignored");
}

// Where a key goes from a cell of a compiled grid, by the walking rule: the cell it steps to, or (-1, -1).
std::pair<int, int> Step(const Grid& grid, unsigned x, unsigned y, WalkKey key, std::uint8_t lastPort = 0) {
  // The walking rule asks for the features of neighbouring cells too, so it is handed this lookup
  // rather than the features of one cell.
  const auto at = [&grid](std::uint32_t cx, std::uint32_t cy) { return TileFeatures(grid.Code(cx, cy)); };
  const std::uint8_t way = StepWay(x, y, grid.width, grid.height, key, lastPort, at);
  // A way of 0 means the key does nothing here; (-1, -1) can't be mistaken for a cell of the grid.
  if (way == 0) return {-1, -1};
  return {int(x) + PortDx(way), int(y) + PortDy(way)};
}

struct WalkCase {
  const char* name;
  const char* description;
  // The walker's cell. The step starts from rest, with no last way, so the cases show the rule
  // before the direction of an earlier step has a say.
  unsigned x, y;
  WalkKey key;
  std::pair<int, int> to;
};

// A key takes the open way nearest its direction: its own side before a slope leaving on that side.
const WalkCase kWalkCases[] = {
    {"DownGoesOnDownAVerticalPassageBelowASlope", "10 12 dungeon\n2 0 2 11\n2 4 8 7\n", 2, 4, WalkKey::Down, {2, 5}},
    {"RightTakesTheSlopeLeavingAVerticalPassage", "10 12 dungeon\n2 0 2 11\n2 4 8 7\n", 2, 4, WalkKey::Right, {3, 5}},
    {"UpGoesOnUpAVerticalPassage", "10 12 dungeon\n2 0 2 11\n2 4 8 7\n", 2, 4, WalkKey::Up, {2, 3}},
    {"UpTakesASlopeWhereNothingGoesUp", "10 12 dungeon\n0 7 9 7\n2 7 8 4\n", 2, 7, WalkKey::Up, {3, 6}},
    {"DownOnARisingSlopeGoesDownIt", "10 12 dungeon\n0 7 2 7 8 4\n", 3, 6, WalkKey::Down, {2, 7}},
    {"LeftTakesTheStraightBeforeTheSlope", "10 12 dungeon\n0 7 9 7\n2 7 8 4\n", 2, 7, WalkKey::Left, {1, 7}},
    {"InARoomUpGoesUp", "10 12 dungeon\nroom 1 1 5 5\n", 3, 3, WalkKey::Up, {3, 2}},
};

// After a step sideways, Up and Down take a slope leaving on their side before a passage up or down, so
// that every way out of a crossing with a slope is some key's; of two slopes, the one going on sideways.
TEST(DungeonTest, AfterAStepSidewaysDownTakesTheSlope) {
  // A horizontal and a vertical passage cross at (2, 4), where a slope also leaves down to the
  // right. Having come from the left, Down takes the slope to (3, 5); having come from above, it
  // goes straight on to (2, 5). Right keeps to the straight, so the slope would be out of reach if
  // Down never chose it.
  const Grid cross = Compile("10 12 dungeon\n0 4 9 4\n2 0 2 11\n2 4 8 7\n");
  ASSERT_EQ(cross.status, gridwright::kOk) << cross.message;
  EXPECT_EQ(Step(cross, 2, 4, WalkKey::Down, kRight), std::make_pair(3, 5));
  EXPECT_EQ(Step(cross, 2, 4, WalkKey::Down, kDown), std::make_pair(2, 5));
  EXPECT_EQ(Step(cross, 2, 4, WalkKey::Right, kRight), std::make_pair(3, 4));
  // Two slopes leave (5, 0), one to each side, and nothing goes straight down. The last step
  // decides: after one to the left Down leads to (4, 1), after one to the right to (6, 1).
  const Grid fork = Compile("12 6 dungeon\n5 0 1 2\n5 0 9 2\n");
  ASSERT_EQ(fork.status, gridwright::kOk) << fork.message;
  EXPECT_EQ(Step(fork, 5, 0, WalkKey::Down, kLeft), std::make_pair(4, 1));
  EXPECT_EQ(Step(fork, 5, 0, WalkKey::Down, kRight), std::make_pair(6, 1));
}

class WalkCaseTest : public testing::TestWithParam<WalkCase> {};

// The compile must succeed first, since Step reads cells without a check and a failed grid has
// none.
TEST_P(WalkCaseTest, KeyTakesTheNearestOpenWay) {
  const WalkCase& c = GetParam();
  const Grid grid = Compile(c.description);
  ASSERT_EQ(grid.status, gridwright::kOk) << grid.message;
  EXPECT_EQ(Step(grid, c.x, c.y, c.key), c.to);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, WalkCaseTest, testing::ValuesIn(kWalkCases),
                         [](const testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

// The ways out of every code's piece are the ways out of its features.
TEST(DungeonTest, WaysOutFollowTheFeatures) {
  // The table stores the ways beside the features; deriving them again for each code keeps the two
  // from drifting apart.
  for (int code = 0; code < PieceCount(); ++code)
    EXPECT_EQ(WaysOut(PieceOf(std::uint8_t(code)).features), PieceOf(std::uint8_t(code)).ports) << code;
  // A tile made from bare features must give the same features back, while 300, too large for a
  // one-byte code, shows nothing.
  EXPECT_EQ(TileFeatures(ExactTile(kArmLeft | kArmUp)), kArmLeft | kArmUp);
  EXPECT_EQ(TileFeatures(300), 0u);
}

// A random dungeon description: rooms, straight and sloped polylines, all inside a width x height grid.
std::vector<std::string> RandomLines(std::mt19937& random, unsigned width, unsigned height, int lines) {
  // Gives 0 to n - 1, so n must not be 0. The generator's numbers are fixed by the C++ standard,
  // and a plain remainder keeps the descriptions the same with any library, which the standard
  // distributions don't promise.
  auto below = [&random](unsigned n) { return unsigned(random() % n); };
  std::vector<std::string> out;
  for (int i = 0; i < lines; ++i) {
    std::ostringstream line;
    // About one line in four is a room. Its corners come in any order, so one may be given from
    // right to left or from the bottom up.
    if (below(4) == 0) {
      line << "room " << below(width) << ' ' << below(height) << ' ' << below(width) << ' ' << below(height);
    } else {
      int x = int(below(width)), y = int(below(height));
      line << x << ' ' << y;
      // One to four points follow the first. A horizontal or vertical move may land on the same
      // point again, which the compiler must accept too.
      for (int points = 1 + int(below(4)); points > 0; --points) {
        const int kind = int(below(3));
        int nx = x, ny = y;
        if (kind == 0) nx = int(below(width));
        if (kind == 1) ny = int(below(height));
        if (kind == 2) {
          // A slope goes two cells across for each one down or up; any other slant would be
          // refused as a wrong direction. With 3 steps to the right and up, (2, 5) leads to (8,
          // 2).
          const int steps = 1 + int(below(4)), sx = below(2) ? 1 : -1, sy = below(2) ? 1 : -1;
          nx = x + 2 * sx * steps, ny = y + sy * steps;
          // A slope that would leave the grid is dropped, but it still uses up one of the points,
          // so a polyline may end up as its starting point alone.
          if (nx < 0 || ny < 0 || nx >= int(width) || ny >= int(height)) continue;
        }
        line << ' ' << nx << ' ' << ny;
        // The next move starts from the point just written, which keeps each piece of the polyline
        // straight or on a proper slope.
        x = nx, y = ny;
      }
    }
    out.push_back(line.str());
  }
  return out;
}

// The first line is kept apart because it gives the size and must stay on top when the others are
// shuffled.
std::string Join(const std::string& first, const std::vector<std::string>& lines) {
  std::string text = first + "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The lines after the first may come in any order: the cells are the same.
TEST(DungeonTest, ShufflingTheLinesKeepsTheCells) {
  // The seed is fixed, so a failure comes back on the next run.
  std::mt19937 random(15);
  for (int round = 0; round < 200; ++round) {
    // Widths from 4 to 23 and heights from 3 to 14: small grids in which a dozen lines often cross
    // and overlap.
    const unsigned width = 4 + random() % 20, height = 3 + random() % 12;
    const std::string first = std::to_string(width) + " " + std::to_string(height) + " dungeon";
    std::vector<std::string> lines = RandomLines(random, width, height, 1 + int(random() % 12));
    const Grid grid = Compile(Join(first, lines));
    ASSERT_EQ(grid.status, gridwright::kOk) << Join(first, lines) << grid.message;
    for (int shuffle = 0; shuffle < 3; ++shuffle) {
      // Shuffles the list as the last round left it, so the three orders build on one another;
      // each is compared with the first compile.
      std::shuffle(lines.begin(), lines.end(), random);
      const Grid again = Compile(Join(first, lines));
      ASSERT_EQ(again.Cells(), grid.Cells()) << Join(first, lines);
    }
  }
}

// Whatever the description, every code the compiler gives is a piece of the table with its picture in
// the painted atlas; only rock is drawn as rock.
TEST(DungeonTest, EveryCodeHasAPicture) {
  const atlaspaint::Image atlas = atlaspaint::PaintAtlas();
  // Copies a slot's 64 rows of 64 texels into a string for comparing. Four slots make a row of the
  // atlas: code 21 is in column 1 of row 5, so its picture starts at texel (64, 320).
  auto picture = [&atlas](int code) {
    std::string texels;
    for (int y = 0; y < atlaspaint::kTile; ++y) {
      const std::uint8_t* row = atlas.Pixel(code % 4 * atlaspaint::kTile, code / 4 * atlaspaint::kTile + y);
      texels.append(reinterpret_cast<const char*>(row), atlaspaint::kTile * 4);
    }
    return texels;
  };
  const std::string rock = picture(0);
  // One flag for each value a byte can have, so a code beyond the table is noted here too and
  // caught in the loop below.
  std::vector<bool> seen(256, false);
  std::mt19937 random(151);
  for (int round = 0; round < 300; ++round) {
    const unsigned width = 4 + random() % 24, height = 3 + random() % 16;
    const std::string first = std::to_string(width) + " " + std::to_string(height) + " dungeon";
    const Grid grid = Compile(Join(first, RandomLines(random, width, height, 1 + int(random() % 20))));
    ASSERT_EQ(grid.status, gridwright::kOk) << grid.message;
    for (char c : grid.Cells()) seen[std::uint8_t(c)] = true;
  }
  int distinct = 0;
  // Starts at 1, as code 0 is the rock the others are compared with.
  for (int code = 1; code < 256; ++code) {
    if (!seen[code]) continue;
    ++distinct;
    // Both bounds are asserted before the picture is taken, because reading a slot below the last
    // row would go past the image.
    ASSERT_LT(code, PieceCount());
    ASSERT_LT(code / 4, atlas.height / atlaspaint::kTile) << code;
    EXPECT_NE(picture(code), rock) << "code " << code << " is drawn as rock";
  }
  // Guards the test itself: if the random descriptions gave few kinds of pieces, the loop above
  // would pass while showing little.
  EXPECT_GT(distinct, 60);
}

// The cells that the pictures join to (x, y): those reached through ways open on both sides.
std::vector<bool> Joined(const Grid& grid, unsigned x, unsigned y) {
  // A breadth-first search over the grid that knows nothing of keys, which makes it the measure
  // for Walked below.
  const auto at = [&grid](std::uint32_t cx, std::uint32_t cy) { return TileFeatures(grid.Code(cx, cy)); };
  std::vector<bool> seen(size_t(grid.width) * grid.height, false);
  std::vector<std::pair<unsigned, unsigned>> queue{{x, y}};
  seen[size_t(y) * grid.width + x] = true;
  for (size_t next = 0; next < queue.size(); ++next) {
    // Copied, not bound by reference: the push_back further down may move the vector's elements.
    const auto [cx, cy] = queue[next];
    const std::uint8_t open = OpenWays(cx, cy, grid.width, grid.height, at);
    // Tries the eight bits of a way in turn; shifting the highest one out of the byte leaves 0 and
    // ends the loop.
    for (std::uint8_t port = 1; port != 0; port = std::uint8_t(port << 1)) {
      if (!(open & port)) continue;
      // A step left or up adds -1, which wraps around correctly in unsigned arithmetic. The cell
      // is inside the grid as long as OpenWays, which is given the size, offers no way over the
      // edge.
      const unsigned nx = cx + PortDx(port), ny = cy + PortDy(port);
      // Marked when queued rather than when visited, so a cell enters the queue once however many
      // ways lead to it.
      if (!seen[size_t(ny) * grid.width + nx]) seen[size_t(ny) * grid.width + nx] = true, queue.push_back({nx, ny});
    }
  }
  return seen;
}

// The cells that key presses alone reach from (x, y), the walker remembering the way of its last step.
std::vector<bool> Walked(const Grid& grid, unsigned x, unsigned y) {
  const auto at = [&grid](std::uint32_t cx, std::uint32_t cy) { return TileFeatures(grid.Code(cx, cy)); };
  const size_t cells = size_t(grid.width) * grid.height;
  // The answer is kept by cell, but the search runs over pairs of cell and last way. What Up and
  // Down do depends on the step before, so a cell reached again by another way may open a path
  // that the first visit didn't.
  std::vector<bool> reached(cells, false), states(cells * 256, false);
  struct State {
    unsigned x, y;
    std::uint8_t last;
  };
  // The walker starts at rest, with last way 0. This state needs no mark in the table, since a
  // step never has way 0 and so can't lead back to it.
  std::vector<State> queue{{x, y, 0}};
  // The starting cell counts as reached, as it does in Joined; otherwise an isolated cell would
  // make the two results differ.
  reached[size_t(y) * grid.width + x] = true;
  for (size_t next = 0; next < queue.size(); ++next) {
    const State s = queue[next];
    for (WalkKey key : kWalkKeys) {
      const std::uint8_t way = StepWay(s.x, s.y, grid.width, grid.height, key, s.last, at);
      if (way == 0) continue;
      const State to{s.x + PortDx(way), s.y + PortDy(way), way};
      const size_t index = size_t(to.y) * grid.width + to.x;
      // Each pair is followed once, which ends the search: there are at most 256 of them for a
      // cell.
      if (states[index * 256 + way]) continue;
      states[index * 256 + way] = true;
      reached[index] = true;
      queue.push_back(to);
    }
  }
  return reached;
}

// From every cell of random dense dungeons, the move keys reach every cell that the pictures join to it,
// and no other.
TEST(DungeonTest, KeysReachEveryCellThePicturesJoin) {
  std::mt19937 random(25);
  int standing = 0;
  for (int round = 0; round < 300; ++round) {
    const unsigned width = 4 + random() % 24, height = 3 + random() % 14;
    const std::string first = std::to_string(width) + " " + std::to_string(height) + " dungeon";
    // 10 to 49 lines on a small grid make crossings of passages, slopes and rooms common, and
    // those are where a key has several ways to choose from.
    const std::string text = Join(first, RandomLines(random, width, height, 10 + int(random() % 40)));
    const Grid grid = Compile(text);
    ASSERT_EQ(grid.status, gridwright::kOk) << grid.message;
    for (unsigned y = 0; y < height; ++y)
      for (unsigned x = 0; x < width; ++x) {
        // Passes over rock and cells that a slope merely touches, where no walker can be.
        if (!Standable(TileFeatures(grid.Code(x, y)))) continue;
        ++standing;
        const std::vector<bool> walked = Walked(grid, x, y), joined = Joined(grid, x, y);
        // Finds the first cell in which the two results differ, whether a walker missed it or
        // reached it wrongly. When they agree this is one past the last cell; the message that
        // looks up its piece is put together only if the assertion fails, so that index is then
        // not used.
        const auto missed = std::mismatch(walked.begin(), walked.end(), joined.begin()).first - walked.begin();
        ASSERT_EQ(walked, joined) << text << "from (" << x << ", " << y << ") " << PieceOf(grid.Code(x, y)).name
                                  << ", first missed (" << missed % width << ", " << missed / width << ") "
                                  << PieceOf(grid.Code(unsigned(missed % width), unsigned(missed / width))).name;
      }
  }
  // Shows that the loops really tried many starting cells and did not pass because nearly
  // everything was rock.
  EXPECT_GT(standing, 10000);
}

}  // namespace
