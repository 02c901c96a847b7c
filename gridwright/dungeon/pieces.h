// pieces.h -- what joins in each cell, for every tile code: the one table that the compiler, the atlas
// painter, the map preview, the maker's overlay and the explorer's walking rule all read
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace dungeon {

// The eight ways out of a cell, towards its side neighbours and, through its corners, its diagonal
// neighbours. A slope leaves a cell through a corner: the rising picture's lower left quarter (16) is
// open to the left and up-right, its upper right quarter (13) down-left and to the right.
enum Port : std::uint8_t {
  kLeft = 1u << 0,
  kRight = 1u << 1,
  kUp = 1u << 2,
  kDown = 1u << 3,
  kUpLeft = 1u << 4,
  kUpRight = 1u << 5,
  kDownLeft = 1u << 6,
  kDownRight = 1u << 7,
};

// The port on the other side of a way out: kLeft for kRight, kDownLeft for kUpRight.
constexpr std::uint8_t Opposite(std::uint8_t port) {
  switch (port) {
    case kLeft: return kRight;
    case kRight: return kLeft;
    case kUp: return kDown;
    case kDown: return kUp;
    case kUpLeft: return kDownRight;
    case kUpRight: return kDownLeft;
    case kDownLeft: return kUpRight;
    default: return kUpLeft;
  }
}

// The step a port leads to, in cells.
constexpr int PortDx(std::uint8_t port) {
  return (port & (kRight | kUpRight | kDownRight)) ? 1 : (port & (kLeft | kUpLeft | kDownLeft)) ? -1 : 0;
}
constexpr int PortDy(std::uint8_t port) {
  return (port & (kDown | kDownLeft | kDownRight)) ? 1 : (port & (kUp | kUpLeft | kUpRight)) ? -1 : 0;
}

// What a piece shows, as a set of bits; the painter draws any set, the compiler gives every cell the set
// of what reaches it. Geometry, in a cell 64 texels square:
// - an arm runs from the cell's centre out through the middle of one side (to the neighbour's centre);
// - a slope quarter is the cell's part of a classic diagonal picture, two cells square, whose passage
//   runs level out of one side, through the picture's middle corner and level out of the other side.
//   The open quarters (13, 14, 16, 19) hold the passage from a side to the middle corner; the fill
//   quarters (12, 15, 17, 18) only the spill of the passage round that corner;
// - a cap closes the side part of the open quarters on that side: their passage ends in a rounded end
//   inside the cell, like a dead end, instead of running out through the side;
// - a floor quadrant fills the square between the cell's centre and one corner: room floor shared with
//   the three cells round that corner;
// - a dot is a lone round patch of floor at the centre: a room of one cell.
enum Feature : std::uint32_t {
  kArmLeft = 1u << 0,
  kArmRight = 1u << 1,
  kArmUp = 1u << 2,
  kArmDown = 1u << 3,
  kQuarterFirst = 1u << 4,  // quarter of classic code q is kQuarterFirst << (q - 12)
  kCapLeft = 1u << 12,
  kCapRight = 1u << 13,
  kFloorUpLeft = 1u << 14,
  kFloorUpRight = 1u << 15,
  kFloorDownLeft = 1u << 16,
  kFloorDownRight = 1u << 17,
  kDot = 1u << 18,
};
constexpr int kFeatureBits = 19;
constexpr std::uint32_t kArms = kArmLeft | kArmRight | kArmUp | kArmDown;
constexpr std::uint32_t kFloors = kFloorUpLeft | kFloorUpRight | kFloorDownLeft | kFloorDownRight;

// The quarter bit of a classic slope code, 12 to 19.
constexpr std::uint32_t QuarterBit(int code) { return kQuarterFirst << (code - 12); }
constexpr std::uint32_t kQuarters = 0xFFu << 4;
// The open quarters whose passage leaves through the left side (14, 16) and through the right (13, 19).
constexpr std::uint32_t kOpenLeft = QuarterBit(14) | QuarterBit(16);
constexpr std::uint32_t kOpenRight = QuarterBit(13) | QuarterBit(19);

// One tile code's piece.
struct Piece {
  std::uint8_t ports = 0;     // the ways out that a walker may take (a set of Port bits)
  std::uint8_t classic = 0;   // the code 0-23 drawn in its place by an atlas without this piece's row
  bool floor = false;         // room floor: the piece holds a floor quadrant, shared with the cells round it
  std::string_view name;      // a few words for people: "crossing", "room floor, wall above"
  std::uint32_t features = 0; // what the painter draws (a set of Feature bits)
};

// Codes below kFirstDungeonCode are the classic pieces; the dungeon language adds its own from here up.
constexpr int kFirstDungeonCode = 24;
// How many codes the table knows; codes from here to 255 are rock.
int PieceCount();

// The piece of a code, for every byte value: codes that no piece has are rock (no ports, classic 0).
const Piece& PieceOf(std::uint8_t code);

// The atlas has 4 columns, code c at column c % 4 and row c / 4; this is the first row after the
// last piece's, where the pictures of other things may go.
int ObjectAtlasRow();

// The one form of a feature set that the table is written in: an arm on a side that an open quarter
// leaves through is that quarter's side part, a cap only with an open quarter on its side, a dot only
// alone, and a cell of floor on all four quadrants is floor whatever else passes.
std::uint32_t Canonical(std::uint32_t features);

// The code of a feature set: the piece that shows exactly it, or, for a set that no piece shows, the
// nearest piece: the fewest ways out added or taken away, then the fewest features added or taken away,
// added ones weighing more; the lowest code on a tie. So every code returned has a picture.
std::uint8_t CodeOf(std::uint32_t features);

// CodeOf for many cells: remembers the code of every set it is asked for. Not shared between threads.
class CodeCache {
 public:
  CodeCache();
  std::uint8_t Code(std::uint32_t features) {
    std::uint8_t& code = codes[features & ((1u << kFeatureBits) - 1)];
    if (code == kUnknown) code = CodeOf(features);
    return code;
  }

 private:
  static constexpr std::uint8_t kUnknown = 0xFF;
  std::vector<std::uint8_t> codes;
};

// Whether a walker can step from a cell with code `from` through `port` into the neighbour with code
// `to`: the way must be open on both sides.
inline bool Joins(std::uint8_t from, std::uint8_t port, std::uint8_t to) {
  return (PieceOf(from).ports & port) && (PieceOf(to).ports & Opposite(port));
}

}  // namespace dungeon
