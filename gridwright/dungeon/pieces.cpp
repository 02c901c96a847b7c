// pieces.cpp -- the piece table: the classic 24 pieces, then the dungeon language's
#include "pieces.h"

#include <array>
#include <iterator>

namespace dungeon {
namespace {

constexpr std::uint8_t L = kLeft, R = kRight, U = kUp, D = kDown;

// Codes 0 to 23 as the grid format defines them: open sides, and for the diagonal quarters the side
// and the corner through which the slope leaves (the fill quarters have none).
constexpr Piece kPieces[] = {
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
static_assert(std::size(kPieces) == kFirstDungeonCode);

constexpr Piece kRock{};

}  // namespace

int PieceCount() { return static_cast<int>(std::size(kPieces)); }

const Piece& PieceOf(std::uint8_t code) { return code < std::size(kPieces) ? kPieces[code] : kRock; }

}  // namespace dungeon
