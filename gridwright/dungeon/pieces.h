// pieces.h -- what joins in each cell, for every tile code: the one table that the compiler, the atlas
// painter, the map preview, the maker's overlay and the explorer's walking rule all read
#pragma once

#include <cstdint>
#include <string_view>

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

// One tile code's piece.
struct Piece {
  std::uint8_t ports = 0;     // the ways out that a walker may take (a set of Port bits)
  std::uint8_t classic = 0;   // the code 0-23 drawn in its place by an atlas without this piece's row
  bool floor = false;         // room floor: open towards floor and doorways on every side without wall
  std::string_view name;      // a few words for people: "crossing", "room floor, wall above"
};

// Codes below kFirstDungeonCode are the classic pieces; the dungeon language adds its own from here up.
constexpr int kFirstDungeonCode = 24;
// How many codes the table knows; codes from here to 255 are rock.
int PieceCount();

// The piece of a code, for every byte value: codes that no piece has are rock (no ports, classic 0).
const Piece& PieceOf(std::uint8_t code);

// Whether a walker can step from a cell with code `from` through `port` into the neighbour with code
// `to`: the way must be open on both sides.
inline bool Joins(std::uint8_t from, std::uint8_t port, std::uint8_t to) {
  return (PieceOf(from).ports & port) && (PieceOf(to).ports & Opposite(port));
}

}  // namespace dungeon
