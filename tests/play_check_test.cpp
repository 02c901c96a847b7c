// play_check_test.cpp -- the play check of dungeons: verdicts, findings on their lines and the summary for a
// table of small dungeons, and the verdict of random small dungeons against a search over every cell
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "check_command.h"
#include "compile_memory.h"
#include "compiler_internal.h"
#include "dungeon/pieces.h"
#include "dungeon/play_check.h"

namespace {

using dungeon::Verdict;

// Compares the verdicts of the play check with expectations from two sources. The table's rows go
// as text through an in-memory file into checkDescription, under the name d.txt that the findings
// carry, and status, report and summary must match to the letter. The route test and the random
// test compile the text themselves and hand the grid to CheckPlay. For random dungeons the
// expectation comes from BruteForce, which walks the same compiled grid state by state, so both
// sides judge identical cells and objects.
gridwright::CheckOutcome Check(const std::string& text, dungeon::PlayLimits limits = {}) {
  std::FILE* input = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  EXPECT_NE(input, nullptr);
  gridwright::CheckOutcome outcome = gridwright::checkDescription(input, "d.txt", false, limits);
  std::fclose(input);
  return outcome;
}

struct CheckCase {
  const char* name;
  const char* description;
  int status;
  const char* report;   // the findings, one a line
  const char* summary;  // without its line end
  // The bound is not the exact count at which the search stops: the row that sets it to 4 expects
  // 6 states to be reported.
  std::uint64_t maxStates = std::uint64_t(1) << 20;
};

// Status 0 goes with a playable dungeon, even one with warnings, and with a classic map; 14 with
// one that can be stranded, 15 with one that cannot be won and 16 with an unproven one. The floor
// percentage is the reachable share of walkable cells: in KeyBehindItsDoor the explorer gets to x
// = 0 to 2, 3 cells of 12, hence 25%; in UnreachableTreasure the road has 12 cells and the closed
// room 8, hence 60%.
const CheckCase kCases[] = {
    {"Won", "12 1 dungeon\n0 0 11 0\nstart 0 0\nkey 2 0\ndoor 5 0\ntreasure 7 0\nexit 11 0\n", 0, "",
     "playable: exit in 11 steps with 1 key; the treasure reachable; 100% of the floor reachable"},
    // One key and two doors: the west one leads nowhere, and opening it first loses the exit.
    {"Strandable", "13 1 dungeon\n0 0 12 0\nstart 6 0\nkey 7 0\ndoor 3 0\ndoor 9 0\nexit 12 0\n", 14,
     "d.txt:7: warning: the exit at (12, 0) cannot be reached once the door at (3, 0) (line 5) is opened first\n",
     "can be stranded: exit in 6 steps with 1 key; all 0 treasures reachable; 100% of the floor reachable"},
    // Three keys; two doors on the way to the exit, two more in the west: opening both western ones
    // first leaves one key for two doors.
    {"StrandedAfterTwoDoors",
     "20 3 dungeon\n0 0 19 0\n10 0 10 2\nstart 10 2\nkey 10 1\nkey 9 0\nkey 11 0\ndoor 12 0\ndoor 14 0\n"
     "door 6 0\ndoor 4 0\nexit 19 0\n",
     14,
     "d.txt:12: warning: the exit at (19, 0) cannot be reached once the doors at (6, 0) (line 10) and then (4, 0) "
     "(line 11) are opened first\n",
     "can be stranded: exit in 11 steps with 2 keys; all 0 treasures reachable; 100% of the floor reachable"},
    {"KeyBehindItsDoor", "12 1 dungeon\n0 0 11 0\nstart 0 0\ndoor 3 0\nkey 5 0\nexit 11 0\n", 15,
     "d.txt:4: warning: 8 cells around (3, 0) can never be reached\n"
     "d.txt:4: warning: the door at (3, 0) can never be reached\n"
     "d.txt:5: warning: the key at (5, 0) can never be reached\n"
     "d.txt:6: warning: the exit at (11, 0) cannot be reached in any order of play\n",
     "cannot be won: no way to the exit found; all 0 treasures reachable; 25% of the floor reachable"},
    {"UnreachableTreasure", "12 5 dungeon\n0 0 11 0\nroom 2 3 5 4\nstart 0 0\nexit 11 0\ntreasure 3 3\n", 0,
     "d.txt:3: warning: 8 cells around (2, 3) can never be reached\n"
     "d.txt:6: warning: the treasure at (3, 3) can never be reached\n",
     "playable: exit in 11 steps with 0 keys; 0 of 1 treasures reachable; 60% of the floor reachable"},
    // A named key opens both doors of its name and is kept.
    {"NamedKeyAndItsDoors", "12 1 dungeon\n0 0 11 0\nstart 0 0\nkey 2 0 red\ndoor 4 0 red\ndoor 6 0 red\nexit 11 0\n",
     0, "", "playable: exit in 11 steps with 1 key; all 0 treasures reachable; 100% of the floor reachable"},
    {"NamedKeyBehindItsDoor", "12 1 dungeon\n0 0 11 0\nstart 0 0\nkey 6 0 red\ndoor 4 0 red\nkey 2 0\nexit 11 0\n",
     15,
     "d.txt:4: warning: 7 cells around (4, 0) can never be reached\n"
     "d.txt:4: warning: the key at (6, 0) can never be reached\n"
     "d.txt:5: warning: the door at (4, 0) can never be reached\n"
     "d.txt:7: warning: the exit at (11, 0) cannot be reached in any order of play\n",
     "cannot be won: no way to the exit found; all 0 treasures reachable; 33% of the floor reachable"},
    {"NamedDoorWithoutItsKey", "6 1 dungeon\n0 0 5 0\nstart 0 0\ndoor 2 0 blue\nexit 5 0\n", 15,
     "d.txt:4: warning: the door at (2, 0) is named blue, and no key has that name\n"
     "d.txt:4: warning: 3 cells around (2, 0) can never be reached\n"
     "d.txt:4: warning: the door at (2, 0) can never be reached\n"
     "d.txt:5: warning: the exit at (5, 0) cannot be reached in any order of play\n",
     "cannot be won: no way to the exit found; all 0 treasures reachable; 33% of the floor reachable"},
    {"DoorInARoomAndTwoTreasuresOnACell",
     "8 5 dungeon\nroom 0 0 7 4\nstart 0 0\nkey 1 1\ndoor 4 2\ntreasure 6 3\ntreasure 6 3\nexit 7 4\n", 0,
     "d.txt:5: warning: the door at (4, 2) closes nothing: the ways round it join without it\n"
     "d.txt:7: warning: a second treasure at (6, 3): the treasure of line 6 stands there already\n",
     "playable: exit in 7 steps with 0 keys; all 2 treasures reachable; 100% of the floor reachable"},
    {"NoExit", "4 1 dungeon\n0 0 3 0\nstart 0 0\n", 15, "d.txt: warning: the dungeon has no exit, so it cannot be won\n",
     "cannot be won: no way to the exit found; all 0 treasures reachable; 100% of the floor reachable"},
    {"NoStart", "4 1 dungeon\n0 0 3 0\nexit 3 0\n", 16,
     "d.txt: warning: the dungeon has no start: the explorer enters where the view is, so its play is not checked\n",
     "unproven: not checked"},
    // Four side passages behind doors, each with a key: every set of them opened is a state of its own,
    // more than the bound of 4 lets the search take.
    {"BoundReached",
     "17 3 dungeon\n0 0 16 0\n2 0 2 2\n4 0 4 2\n6 0 6 2\n8 0 8 2\nstart 0 0\nkey 1 0\nexit 16 0\ndoor 14 0\n"
     "door 2 1\ndoor 4 1\ndoor 6 1\ndoor 8 1\nkey 2 2\nkey 4 2\nkey 6 2\nkey 8 2\n",
     16, "d.txt: warning: the search stopped after 6 states (sets of doors opened): what it could not settle is unproven\n",
     "unproven: exit in 16 steps with 1 key; all 0 treasures reachable; 100% of the floor reachable; searched 6 states",
     4},
    {"Classic", "4 1\n0 0 3 0\n", 0, "", "not a dungeon: a classic map has nothing to win"},
};

// The rows run in the suite Dungeons/PlayCheckTest; the plain TESTs named PlayCheckTest do not use
// this fixture.
class PlayCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(PlayCheckTest, VerdictFindingsAndSummary) {
  const CheckCase& c = GetParam();
  dungeon::PlayLimits limits;
  limits.maxStates = c.maxStates;
  const gridwright::CheckOutcome outcome = Check(c.description, limits);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.report, c.report);
  EXPECT_EQ(outcome.summary, std::string(c.summary) + "\n");
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dungeons, PlayCheckTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// A description with an error is reported as gridwright reports it, and nothing is checked.
TEST(PlayCheckTest, CompileErrorsComeFirst) {
  const gridwright::CheckOutcome outcome = Check("4 1 dungeon\n0 0 3 0\nexit 3 3\n");
  EXPECT_EQ(outcome.status, gridwright::kOutsideError);
  EXPECT_EQ(outcome.report, "d.txt:3: ERROR: point (3, 3) on line 3 is outside the 4 x 1 grid\n");
  // Not even a line end is expected here, unlike the table's summaries, which all close with one.
  EXPECT_EQ(outcome.summary, "");
}

// The routes: the winning one ends on the exit, the treasure one passes every treasure it can.
TEST(PlayCheckTest, RoutesWalkConnectedCells) {
  // The road runs along y = 0, and the last line joins it at (5, 0) to the room at (5, 1). The
  // treasure at (5, 2) is therefore a detour from the straight way to the exit.
  const std::string text =
      "10 5 dungeon\n0 0 9 0\n0 0 0 4 9 4\nroom 4 1 6 3\nstart 0 0\ntreasure 5 2\nexit 9 0\n5 0 5 1\n";
  gridwright::CompiledGrid grid = gridwright::compileInMemory(text.data(), text.size(), "d.txt");
  ASSERT_EQ(grid.status, gridwright::kOk) << grid.message;
  // The input holds a bare pointer into grid.cells, so grid must outlive it.
  dungeon::PlayInput input{grid.width, grid.height, grid.cells.data(), grid.objects, {}, {}};
  const dungeon::PlayCheck check = dungeon::CheckPlay(input);
  EXPECT_EQ(check.verdict, Verdict::kPlayable);
  // Ten cells for nine steps: the route includes the start. The assertion also keeps back() from
  // being called on an empty route.
  ASSERT_EQ(check.route.size(), 10u);
  EXPECT_EQ(check.route.back(), (dungeon::Cell{9, 0}));
  ASSERT_FALSE(check.treasureRoute.empty());
  EXPECT_EQ(check.treasureRoute.back(), (dungeon::Cell{9, 0}));
  bool passes = false;
  for (std::size_t i = 0; i < check.treasureRoute.size(); ++i) {
    const dungeon::Cell c = check.treasureRoute[i];
    passes = passes || c == dungeon::Cell{5, 2};
    if (i == 0) continue;
    const dungeon::Cell p = check.treasureRoute[i - 1];
    // Both axes may change in one step because rooms allow diagonal moves: the table's room
    // dungeon gets from (0, 0) to (7, 4) in 7 steps.
    EXPECT_LE(std::abs(c.x - p.x), 1);
    EXPECT_LE(std::abs(c.y - p.y), 1);
  }
  EXPECT_TRUE(passes);
}

// ---- Against a search over every cell ---------------------------------------------------------------

// The play searched cell by cell: a state is where the explorer stands, what it has picked up or opened,
// and its unnamed keys.
struct Brute {
  bool winnable = false;
  // Set when any state that play can get into has no way left to the exit. It is also true of a
  // dungeon that cannot be won at all, so winnable has to be looked at first.
  bool strandable = false;
  // Cells as y * width + x, each counted once however many states stand on it.
  std::set<int> reached;
  int treasures = 0;
};

// Searches breadth first from the start, then works back from the winning states to find which
// states can still win. The grid must have a start, since its cell is used as an index at once,
// and no more objects than an unsigned has bits, as each object owns one bit of the taken set.
// Without an exit, exit stays -1, no cell equals it and nothing is won.
Brute BruteForce(const gridwright::CompiledGrid& grid) {
  const int w = int(grid.width), h = int(grid.height);
  const auto& objects = grid.objects;
  int start = -1, exit = -1;
  for (const auto& o : objects) {
    if (o.kind == dungeon::ObjectKind::Start) start = o.y * w + o.x;
    if (o.kind == dungeon::ObjectKind::Exit) exit = o.y * w + o.x;
  }
  using State = std::tuple<int, unsigned, int>;  // cell, objects taken, unnamed keys
  // Serves twice: its keys are the states found so far, its lists the moves out of each. A state
  // is entered with an empty list as soon as it is found, so that it is queued only once.
  std::map<State, std::vector<State>> next;
  std::set<State> won;
  std::queue<State> queue;
  const State first{start, 0u, 0};
  queue.push(first);
  next[first];
  std::set<int> treasureSeen;
  while (!queue.empty()) {
    const auto [cell, taken, keys] = queue.front();
    queue.pop();
    const std::uint8_t code = grid.cells[std::size_t(cell)];
    // The single bit moves through all eight ports; after 128 the cast back to 8 bits gives 0 and
    // ends the loop.
    for (std::uint8_t port = 1; port != 0; port = std::uint8_t(port << 1)) {
      const int nx = cell % w + dungeon::PortDx(port), ny = cell / w + dungeon::PortDy(port);
      // Has to come before the cell number is formed: on a grid 10 wide, x = 10 in row 0 would
      // otherwise pass for the first cell of row 1.
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      const int to = ny * w + nx;
      if (!dungeon::Joins(code, port, grid.cells[std::size_t(to)])) continue;
      // Copies, because each port is a separate move from the same state; a move refused at a door
      // must not change the next one.
      unsigned t = taken;
      int k = keys;
      bool open = true;
      for (std::size_t i = 0; i < objects.size(); ++i) {  // doors first, as the game opens them
        const auto& o = objects[i];
        if (o.y * w + o.x != to || o.kind != dungeon::ObjectKind::Door || (t >> i & 1)) continue;
        if (o.text.empty()) {
          // The test precedes the spending. With one key and two unnamed doors on a cell, the
          // second finds k at 0, so open turns false and the negative count is dropped with the
          // move.
          open = open && k > 0;
          --k;
        } else {
          bool held = false;
          for (std::size_t j = 0; j < objects.size(); ++j)
            held = held || (objects[j].kind == dungeon::ObjectKind::Key && objects[j].text == o.text && (t >> j & 1));
          // A named key is only looked up by its bit and never spent, so one red key opens every
          // red door.
          open = open && held;
        }
        t |= 1u << i;
      }
      if (!open) continue;
      // Keys are picked up after the doors have been settled, so a key lying on a door's own cell
      // cannot open that door.
      for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto& o = objects[i];
        if (o.y * w + o.x != to || (t >> i & 1)) continue;
        if (o.kind == dungeon::ObjectKind::Key) {
          t |= 1u << i;
          if (o.text.empty()) ++k;
        }
      }
      const State s{to, t, k};
      // The move is recorded before the check for a known state. A state reached by two ways needs
      // both moves in the lists, or the backward pass would miss a parent that can win.
      next[{cell, taken, keys}].push_back(s);
      if (next.count(s)) continue;
      next[s];
      // Play ends on the exit, so a winning state is never expanded; cells beyond the exit count
      // as reached only if another way leads there.
      if (to == exit) {
        won.insert(s);
        continue;
      }
      queue.push(s);
    }
  }
  Brute b;
  // Which states can still win: the winning ones, then their parents until nothing changes.
  std::set<State> can = won;
  for (bool more = true; more;) {
    more = false;
    // One pass may carry the mark only a single move back, depending on the order of the map,
    // hence the repetition until a whole pass adds nothing.
    for (const auto& [s, list] : next)
      for (const State& n : list)
        if (can.count(n) && can.insert(s).second) more = true;
  }
  b.winnable = can.count(first) > 0;
  for (const auto& [s, list] : next) {
    b.reached.insert(std::get<0>(s));
    if (!can.count(s)) b.strandable = true;
  }
  // Counts objects, not cells: two treasures on one reached cell are two.
  for (const auto& o : objects)
    if (o.kind == dungeon::ObjectKind::Treasure && b.reached.count(o.y * w + o.x)) ++b.treasures;
  return b;
}

// A small random dungeon: a few rooms and passages, then a start, an exit, keys (some named), doors and
// treasures on walkable cells.
std::string RandomDungeon(std::mt19937& random) {
  // Gives 0 to n - 1; n must not be 0.
  auto below = [&random](unsigned n) { return unsigned(random() % n); };
  const unsigned width = 8 + below(6), height = 4 + below(4);
  std::ostringstream text;
  text << width << ' ' << height << " dungeon\n";
  // It spans the full width, so at least 8 cells are walkable whatever follows.
  text << "0 " << height / 2 << ' ' << width - 1 << ' ' << height / 2 << '\n';  // a road the rest hangs on
  for (unsigned i = 0, n = 3 + below(4); i < n; ++i) {
    const unsigned x = below(width), y = below(height);
    if (below(3) == 0)
      text << "room " << x << ' ' << y << ' ' << std::min(width - 1, x + below(3)) << ' ' << std::min(height - 1, y + below(3)) << '\n';
    else if (below(2))
      text << x << ' ' << y << ' ' << below(width) << ' ' << y << '\n';
    else
      text << x << ' ' << y << ' ' << x << ' ' << below(height) << '\n';
  }
  const std::string base = text.str();
  // The ground is compiled without objects first, to learn which cells can carry them.
  const gridwright::CompiledGrid grid = gridwright::compileInMemory(base.data(), base.size(), "d.txt");
  std::vector<std::pair<unsigned, unsigned>> walkable;
  for (unsigned y = 0; y < grid.height; ++y)
    for (unsigned x = 0; x < grid.width; ++x)
      if (dungeon::PieceOf(grid.cells[y * grid.width + x]).ports != 0) walkable.emplace_back(x, y);
  // At most 12 objects follow: start, exit, 4 keys, 4 doors and 2 treasures. With 14 cells the
  // index in at() never wraps round to a used cell. An empty string tells the caller to skip the
  // round.
  if (walkable.size() < 14) return "";  // an object for every cell: none under another
  std::shuffle(walkable.begin(), walkable.end(), random);
  std::size_t next = 0;
  const auto at = [&] {
    const auto [x, y] = walkable[next % walkable.size()];
    ++next;
    return std::to_string(x) + " " + std::to_string(y);
  };
  text << "start " << at() << "\nexit " << at() << '\n';
  // Keys draw from all four names, so half are unnamed on average. Doors draw from the first
  // three, so no door is blue and a blue key opens nothing, while a red door may have no red key.
  const char* names[] = {"", "", "red", "blue"};
  for (unsigned i = 0, n = 1 + below(4); i < n; ++i) text << "key " << at() << ' ' << names[below(4)] << '\n';
  for (unsigned i = 0, n = 1 + below(4); i < n; ++i) text << "door " << at() << ' ' << names[below(3)] << '\n';
  for (unsigned i = 0, n = below(3); i < n; ++i) text << "treasure " << at() << '\n';
  return text.str();
}

TEST(PlayCheckTest, AgreesWithASearchOverEveryCell) {
  // A fixed seed, so that a failing dungeon comes up again on the next run.
  std::mt19937 random(26);
  int checked = 0, strandable = 0, unwinnable = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::string text = RandomDungeon(random);
    if (text.empty()) continue;
    const gridwright::CompiledGrid grid = gridwright::compileInMemory(text.data(), text.size(), "d.txt");
    ASSERT_EQ(grid.status, gridwright::kOk) << text << grid.message;
    dungeon::PlayInput input{grid.width, grid.height, grid.cells.data(), grid.objects, {}, {}};
    const dungeon::PlayCheck check = dungeon::CheckPlay(input);
    const Brute brute = BruteForce(grid);
    // Winnable is asked first because an unwinnable dungeon also has strandable set.
    const Verdict expected = !brute.winnable   ? Verdict::kUnwinnable
                             : brute.strandable ? Verdict::kStrandable
                                                : Verdict::kPlayable;
    // Compared as ints so that a failure prints plain numbers; the description goes with it to
    // replay the case.
    ASSERT_EQ(int(check.verdict), int(expected)) << text;
    ASSERT_EQ(check.treasuresReachable, brute.treasures) << text;
    ASSERT_EQ(check.floorReachable, brute.reached.size()) << text;
    if (brute.winnable) {
      ASSERT_FALSE(check.route.empty()) << text;
    }
    ++checked;
    strandable += expected == Verdict::kStrandable;
    unwinnable += expected == Verdict::kUnwinnable;
  }
  // The random dungeons cover every verdict.
  std::printf("%d dungeons: %d can be stranded, %d cannot be won\n", checked, strandable, unwinnable);
  // These floors fail the test if a change to the generator leaves too many rounds skipped or a
  // verdict hardly ever drawn, when agreement would prove little.
  EXPECT_GT(checked, 2000);
  EXPECT_GT(strandable, 20);
  EXPECT_GT(unwinnable, 100);
}

}  // namespace
