// pieces.cpp -- the piece table: the classic 24 pieces, then the dungeon language's, generated from one
// fixed enumeration of feature sets so that every build numbers them alike
#include "pieces.h"

#include "walk.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <string>
#include <unordered_map>

namespace dungeon {
namespace {

constexpr std::uint8_t L = kLeft, R = kRight, U = kUp, D = kDown;

// Codes 0 to 23 as the grid format defines them: open sides, and for the diagonal quarters the side
// and the corner through which the slope leaves (the fill quarters have none).
constexpr Piece kClassic[] = {
    {0, 0, false, "rock"},
    {L | R, 1, false, "horizontal straight"},
    {U | D, 2, false, "vertical straight"},
    {L | U, 3, false, "corner, left and up"},
    {L | D, 4, false, "corner, left and down"},
    {R | U, 5, false, "corner, right and up"},
    {R | D, 6, false, "corner, right and down"},
    {L | R | U, 7, false, "T junction, closed below"},
    {L | R | D, 8, false, "T junction, closed above"},
    {L | U | D, 9, false, "T junction, closed on the right"},
    {R | U | D, 10, false, "T junction, closed on the left"},
    {L | R | U | D, 11, false, "crossing"},
    {0, 12, false, "rising slope, upper left fill"},
    {R | kDownLeft, 13, false, "rising slope, upper right"},
    {L | kDownRight, 14, false, "falling slope, upper left"},
    {0, 15, false, "falling slope, upper right fill"},
    {L | kUpRight, 16, false, "rising slope, lower left"},
    {0, 17, false, "rising slope, lower right fill"},
    {0, 18, false, "falling slope, lower left fill"},
    {R | kUpLeft, 19, false, "falling slope, lower right"},
    {L, 20, false, "dead end, reached from the left"},
    {R, 21, false, "dead end, reached from the right"},
    {U, 22, false, "dead end, reached from above"},
    {D, 23, false, "dead end, reached from below"},
};
static_assert(std::size(kClassic) == kFirstDungeonCode);

constexpr Piece kRock{};

// The features of one arm, side port and name word, by side.
struct SideInfo {
  std::uint32_t arm;
  std::uint8_t port;
  const char* word;
};
constexpr SideInfo kSides[] = {
    {kArmLeft, L, "left"}, {kArmRight, R, "right"}, {kArmUp, U, "up"}, {kArmDown, D, "down"}};

// The slope quarter of classic code 12 + q as the classic table gives it: its name, and the corner a
// walker leaves it by (none for a fill quarter).
constexpr const Piece& ClassicQuarter(int q) { return kClassic[12 + q]; }
constexpr std::uint8_t QuarterCorner(int q) {
  return ClassicQuarter(q).ports & (kUpLeft | kUpRight | kDownLeft | kDownRight);
}

// The floor quadrants: bit, the corner port, the two arms a quadrant lies between, name word.
struct FloorInfo {
  std::uint32_t floor;
  std::uint8_t corner;
  std::uint32_t arms;
  const char* word;
};
constexpr FloorInfo kFloorInfo[] = {
    {kFloorUpLeft, kUpLeft, kArmLeft | kArmUp, "up-left"},
    {kFloorUpRight, kUpRight, kArmRight | kArmUp, "up-right"},
    {kFloorDownLeft, kDownLeft, kArmLeft | kArmDown, "down-left"},
    {kFloorDownRight, kDownRight, kArmRight | kArmDown, "down-right"},
};

// The classic code of each set of open sides (L, R, U, D bits as the ports).
std::uint8_t ClassicOfSides(std::uint8_t sides) {
  for (int code = 0; code < kFirstDungeonCode; ++code)
    if ((code < 12 || code > 19) && kClassic[code].ports == sides) return std::uint8_t(code);
  return 0;
}

// The open sides of a feature set: its arms, and the sides its uncapped open quarters leave through.
std::uint8_t SidePorts(std::uint32_t f) {
  std::uint8_t ports = 0;
  for (const SideInfo& side : kSides)
    if (f & side.arm) ports |= side.port;
  if ((f & kOpenLeft) && !(f & kCapLeft)) ports |= L;
  if ((f & kOpenRight) && !(f & kCapRight)) ports |= R;
  return ports;
}

std::uint8_t PortsOf(std::uint32_t f) {
  std::uint8_t ports = SidePorts(f);
  for (int q = 0; q < 8; ++q)
    if (f & (kQuarterFirst << q)) ports |= QuarterCorner(q);
  for (const FloorInfo& floor : kFloorInfo)
    if (f & floor.floor) ports |= floor.corner;
  return ports;
}

std::string NameOf(std::uint32_t f) {
  std::string name;
  auto part = [&name](const std::string& text) { name += (name.empty() ? "" : "; ") + text; };
  if (f & kDot) part("room of one cell");
  if ((f & kFloors) == kFloors) return "room floor";
  std::string floors;
  for (const FloorInfo& floor : kFloorInfo)
    if (f & floor.floor) floors += (floors.empty() ? "" : ", ") + std::string(floor.word);
  if (!floors.empty()) part("room floor " + floors);
  for (int q = 0; q < 8; ++q) {
    if (!(f & (kQuarterFirst << q))) continue;
    std::uint32_t bit = kQuarterFirst << q;
    bool capped = ((bit & kOpenLeft) && (f & kCapLeft)) || ((bit & kOpenRight) && (f & kCapRight));
    part(std::string(ClassicQuarter(q).name) + (capped ? ", closed end" : ""));
  }
  std::string arms;
  for (const SideInfo& side : kSides)
    if (f & side.arm) arms += (arms.empty() ? "" : ", ") + std::string(side.word);
  if (!arms.empty()) part("passage " + arms);
  return name;
}

// The cap variants of a set: as it is, and with each side that an open quarter leaves through closed.
std::vector<std::uint32_t> WithCaps(std::uint32_t f) {
  std::vector<std::uint32_t> sets{f};
  if (f & kOpenLeft) sets.push_back(f | kCapLeft);
  const size_t count = sets.size();
  if (f & kOpenRight)
    for (size_t i = 0; i < count; ++i) sets.push_back(sets[i] | kCapRight);
  return sets;
}

// The sides an arm may take beside a quarter: not the side its passage leaves through.
std::uint32_t ArmsBeside(std::uint32_t quarters) {
  std::uint32_t arms = kArms;
  if (quarters & kOpenLeft) arms &= ~kArmLeft;
  if (quarters & kOpenRight) arms &= ~kArmRight;
  return arms;
}

// A room's pieces along an edge or at an outer corner (arms and floor quadrants), with the slope
// quarters that may lie there: those whose picture goes on beyond the room's wall, the cell being in
// the picture's column or row nearer the room.
struct RoomEdge {
  std::uint32_t room;
  std::array<int, 6> quarters;
};
constexpr RoomEdge kRoomEdges[] = {
    {kArmLeft | kArmRight | kArmDown | kFloorDownLeft | kFloorDownRight, {16, 17, 18, 19, 0, 0}},  // top edge
    {kArmLeft | kArmRight | kArmUp | kFloorUpLeft | kFloorUpRight, {12, 13, 14, 15, 0, 0}},        // bottom edge
    {kArmRight | kArmUp | kArmDown | kFloorUpRight | kFloorDownRight, {13, 15, 17, 19, 0, 0}},     // left edge
    {kArmLeft | kArmUp | kArmDown | kFloorUpLeft | kFloorDownLeft, {12, 14, 16, 18, 0, 0}},        // right edge
    {kArmRight | kArmDown | kFloorDownRight, {13, 15, 16, 17, 18, 19}},                            // top left
    {kArmLeft | kArmDown | kFloorDownLeft, {12, 14, 16, 17, 18, 19}},                              // top right
    {kArmRight | kArmUp | kFloorUpRight, {12, 13, 14, 15, 17, 19}},                                // bottom left
    {kArmLeft | kArmUp | kFloorUpLeft, {12, 13, 14, 15, 16, 18}},                                  // bottom right
};

// The dungeon pieces in their fixed order, the likelier first: the closed slope ends, the room of one
// cell, room floors, a slope quarter crossed by a straight or met by one passage, two slopes crossing,
// a slope quarter on a room's edge, a slope quarter at a junction, two slopes side by side, and a slope
// quarter at a passage's corner. Sets already listed are skipped, and the list ends where the codes end.
std::vector<std::uint32_t> DungeonSets() {
  std::vector<std::uint32_t> sets;
  auto add = [&sets](std::uint32_t f, bool caps) {
    for (std::uint32_t variant : caps ? WithCaps(Canonical(f)) : std::vector<std::uint32_t>{Canonical(f)})
      if (std::find(sets.begin(), sets.end(), variant) == sets.end()) sets.push_back(variant);
  };
  for (int q : {13, 14, 16, 19}) add(QuarterBit(q) | ((QuarterBit(q) & kOpenLeft) ? kCapLeft : kCapRight), false);
  add(kDot, false);
  for (std::uint32_t arms = 0; arms < 16; ++arms) {
    std::uint32_t allowed = 0;
    for (const FloorInfo& floor : kFloorInfo)
      if ((arms & floor.arms) == floor.arms) allowed |= floor.floor;
    for (std::uint32_t floors = allowed; floors != 0; floors = (floors - 1) & allowed) add(arms | floors, false);
  }
  // A quarter with armCount arms beside it; straight: only the straights, else all but the straights.
  auto quarterWithArms = [&add](int armCount, bool straight) {
    for (int q = 12; q <= 19; ++q) {
      const std::uint32_t beside = ArmsBeside(QuarterBit(q));
      for (std::uint32_t arms = 1; arms < 16; ++arms) {
        const bool isStraight = arms == (kArmLeft | kArmRight) || arms == (kArmUp | kArmDown);
        if ((arms & ~beside) == 0 && std::popcount(arms) == armCount && isStraight == straight)
          add(QuarterBit(q) | arms, true);
      }
    }
  };
  quarterWithArms(2, true);
  quarterWithArms(1, false);
  for (int rising : {12, 13, 16, 17})
    for (int falling : {14, 15, 18, 19}) add(QuarterBit(rising) | QuarterBit(falling), true);
  for (const RoomEdge& edge : kRoomEdges)
    for (int q : edge.quarters)
      if (q != 0) add(edge.room | QuarterBit(q), false);
  quarterWithArms(3, false);
  quarterWithArms(4, false);
  for (const auto& codes : {std::array{12, 13, 16, 17}, std::array{14, 15, 18, 19}})
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) add(QuarterBit(codes[a]) | QuarterBit(codes[b]), false);
  quarterWithArms(2, false);
  // Code 255 stays free: a byte that no piece has reads as rock everywhere.
  const size_t room = 255 - kFirstDungeonCode;
  if (sets.size() > room) sets.resize(room);
  return sets;
}

struct Table {
  std::vector<Piece> pieces;
  std::vector<std::string> names;
  std::unordered_map<std::uint32_t, std::uint8_t> exact;

  Table() {
    for (int code = 0; code < kFirstDungeonCode; ++code) {
      Piece piece = kClassic[code];
      piece.features = code >= 12 && code <= 19 ? QuarterBit(code) : 0;
      for (const SideInfo& side : kSides)
        if (code < 12 || code > 19) piece.features |= (piece.ports & side.port) ? side.arm : 0;
      pieces.push_back(piece);
    }
    const std::vector<std::uint32_t> sets = DungeonSets();
    names.reserve(sets.size());
    for (std::uint32_t f : sets) {
      names.push_back(NameOf(f));
      std::uint8_t classic = std::popcount(f & kQuarters) == 1 && (f & (kArms | kFloors)) == 0
                                 ? std::uint8_t(12 + std::countr_zero(f & kQuarters) - 4)
                                 : ClassicOfSides(SidePorts(f));
      pieces.push_back(Piece{PortsOf(f), classic, (f & kFloors) != 0, names.back(), f});
    }
    assert(pieces.size() <= 255);
    for (size_t code = 0; code < pieces.size(); ++code) {
      assert(Canonical(pieces[code].features) == pieces[code].features);
      bool added = exact.emplace(pieces[code].features, std::uint8_t(code)).second;
      assert(added);
      (void)added;
    }
  }
};

const Table& TheTable() {
  static const Table table;
  return table;
}

// How much a feature counts when the nearest piece is sought.
int Weight(std::uint32_t features) {
  return 4 * std::popcount(features & (kArms | kQuarters)) + 2 * std::popcount(features & (kFloors | kDot)) +
         std::popcount(features & (kCapLeft | kCapRight));
}

}  // namespace

int PieceCount() { return static_cast<int>(TheTable().pieces.size()); }

const Piece& PieceOf(std::uint8_t code) {
  const Table& table = TheTable();
  return code < table.pieces.size() ? table.pieces[code] : kRock;
}

int ObjectAtlasRow() { return (PieceCount() + 3) / 4; }

std::uint32_t Canonical(std::uint32_t f) {
  f &= (1u << kFeatureBits) - 1;
  if ((f & kFloors) == kFloors) return kArms | kFloors;
  f &= (f & kOpenLeft) ? ~kArmLeft : ~kCapLeft;
  f &= (f & kOpenRight) ? ~kArmRight : ~kCapRight;
  if (f & ~kDot) f &= ~kDot;
  return f;
}

std::uint8_t CodeOf(std::uint32_t features) {
  const Table& table = TheTable();
  const std::uint32_t wanted = Canonical(features);
  if (auto found = table.exact.find(wanted); found != table.exact.end()) return found->second;
  // A way out that the piece has and the cell has not, or the other way round, leaves an edge of the
  // picture open on one side and closed on the other: that costs more than any difference of features.
  const std::uint8_t ways = WaysOut(wanted);
  int best = 0, bestCost = INT32_MAX;
  for (size_t code = 0; code < table.pieces.size(); ++code) {
    const std::uint32_t f = table.pieces[code].features;
    const int cost = 1000 * std::popcount(unsigned(table.pieces[code].ports ^ ways)) + 2 * Weight(wanted & ~f) +
                     3 * Weight(f & ~wanted);
    if (cost < bestCost) best = int(code), bestCost = cost;
  }
  return std::uint8_t(best);
}

CodeCache::CodeCache() : codes(size_t(1) << kFeatureBits, kUnknown) {}

}  // namespace dungeon
