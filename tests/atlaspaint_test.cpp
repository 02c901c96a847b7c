// atlaspaint_test.cpp -- tile atlas: every side of every piece matches what may lie next to it; the program
// writes it where it is told
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "atlaspaint.h"
#include "dungeon/atlas_slots.h"
#include "dungeon/pieces.h"
#include "explorerpaint.h"

namespace {

using atlaspaint::Image;
using atlaspaint::kDown;
using atlaspaint::kLeft;
using atlaspaint::kRight;
using atlaspaint::kTile;
using atlaspaint::kUp;

const Image& Atlas() {
  static const Image atlas = atlaspaint::PaintAtlas();
  return atlas;
}

// The texels along one side of a tile's picture, as packed RGBA.
std::vector<std::uint32_t> Edge(int code, unsigned side) {
  const Image& atlas = Atlas();
  int left = code % 4 * kTile, top = code / 4 * kTile;
  std::vector<std::uint32_t> texels;
  for (int i = 0; i < kTile; ++i) {
    int x = side == kLeft ? 0 : side == kRight ? kTile - 1 : i;
    int y = side == kUp ? 0 : side == kDown ? kTile - 1 : i;
    const std::uint8_t* p = atlas.Pixel(left + x, top + y);
    texels.push_back(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
  }
  return texels;
}

// What a side must look like: the straight's side when open, the empty cell's when closed.
std::vector<std::uint32_t> Expected(bool open, unsigned side) {
  int straight = side == kLeft || side == kRight ? 1 : 2;
  return Edge(open ? straight : 0, side);
}

constexpr unsigned kSides[] = {kLeft, kRight, kUp, kDown};

// The alpha of texel (x, y) of atlas slot n.
int Alpha(int slot, int x, int y) { return Atlas().Pixel(slot % 4 * kTile + x, slot / 4 * kTile + y)[3]; }

// The runs of pictures follow one another from slot 0, each object has a slot of its own in its run,
// and a texture holds a slot only when the slot's whole row of pictures fits in it.
TEST(AtlasLayout, RunsFollowOneAnother) {
  using dungeon::AtlasRun;
  EXPECT_EQ(dungeon::AtlasRunStart(AtlasRun::Pieces), 0);
  EXPECT_EQ(dungeon::AtlasRunSize(AtlasRun::Pieces), dungeon::PieceCount());
  int next = 0;
  for (int run = 0; run < dungeon::kAtlasRunCount; ++run) {
    EXPECT_EQ(dungeon::AtlasRunStart(AtlasRun(run)), next) << "run " << run;
    next += dungeon::AtlasRunSize(AtlasRun(run));
  }
  EXPECT_EQ(dungeon::AtlasSlots(), next);
  std::vector<bool> taken(next, false);
  const int objects = dungeon::AtlasRunStart(AtlasRun::Objects);
  for (int kind = 0; kind < dungeon::kObjectKinds; ++kind) {
    const int slot = dungeon::ObjectSlot(dungeon::ObjectKind(kind));
    ASSERT_GE(slot, objects);
    ASSERT_LT(slot, objects + dungeon::AtlasRunSize(AtlasRun::Objects));
    EXPECT_FALSE(taken[slot]) << "kind " << kind;
    taken[slot] = true;
  }
  EXPECT_TRUE(dungeon::AtlasHolds(7, 256, 128));
  EXPECT_FALSE(dungeon::AtlasHolds(8, 256, 191));
  EXPECT_FALSE(dungeon::AtlasHolds(0, 3, 100));
  const int last = dungeon::AtlasSlots() - 1;
  EXPECT_TRUE(dungeon::AtlasHoldsRun(AtlasRun::Explorer, 256, (last / 4 + 1) * 64));
  EXPECT_FALSE(dungeon::AtlasHoldsRun(AtlasRun::Explorer, 256, (last / 4 + 1) * 64 - 1));
  const dungeon::AtlasRect rect = dungeon::AtlasSlotRect(6, 256, 512);
  EXPECT_EQ(rect.left, 0.5f);
  EXPECT_EQ(rect.right, 0.75f);
  EXPECT_EQ(rect.top, 0.125f);
  EXPECT_EQ(rect.bottom, 0.25f);
}

// Every piece is opaque; the rows after them hold the objects' pictures.
TEST(AtlasPaint, SizeAndOpacity) {
  const Image& atlas = Atlas();
  ASSERT_EQ(atlas.width, 256);
  ASSERT_EQ(atlas.height, dungeon::AtlasRows() * kTile);
  ASSERT_GE(atlas.height, 384);
  for (int slot = 0; slot < dungeon::PieceCount(); ++slot) {
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x) ASSERT_EQ(Alpha(slot, x, y), 255) << "slot " << slot << " texel " << x << "," << y;
  }
}

// Each object stands solid in the middle of its picture, over a clear background that lets its cell's
// piece show, with a clear border so that nothing bleeds into the next slot; no two look alike.
TEST(AtlasPaint, ObjectsStandOnAClearBackground) {
  std::vector<std::vector<std::uint8_t>> pictures;
  for (int kind = 0; kind < dungeon::kObjectKinds; ++kind) {
    const int slot = dungeon::ObjectSlot(static_cast<dungeon::ObjectKind>(kind));
    EXPECT_EQ(Alpha(slot, kTile / 2, kTile / 2), 255) << "kind " << kind;
    int clear = 0;
    for (int i = 0; i < kTile; ++i) {
      for (const auto& [x, y] : {std::pair{i, 0}, std::pair{i, kTile - 1}, std::pair{0, i}, std::pair{kTile - 1, i}}) {
        EXPECT_EQ(Alpha(slot, x, y), 0) << "kind " << kind << " border texel " << x << "," << y;
      }
      for (int j = 0; j < kTile; ++j) clear += Alpha(slot, i, j) == 0;
    }
    EXPECT_GT(clear, kTile * kTile / 4) << "kind " << kind << " hides its cell";
    std::vector<std::uint8_t> picture;
    for (int y = 0; y < kTile; ++y) {
      const std::uint8_t* row = Atlas().Pixel(slot % 4 * kTile, slot / 4 * kTile + y);
      picture.insert(picture.end(), row, row + kTile * 4);
    }
    for (const auto& earlier : pictures) EXPECT_NE(picture, earlier) << "kind " << kind;
    pictures.push_back(picture);
  }
}

// The open sides of a piece, as the compiler's piece table gives them.
unsigned OpenSides(int code) { return dungeon::PieceOf(std::uint8_t(code)).ports & (kLeft | kRight | kUp | kDown); }

// Any two pieces whose facing sides agree join without a seam, since open sides all carry the same
// texels and closed sides all carry plain rock.
TEST(AtlasPaint, PieceSidesMatchStraightOrRock) {
  for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23}) {
    for (unsigned side : kSides) {
      bool open = OpenSides(code) & side;
      EXPECT_EQ(Edge(code, side), Expected(open, side)) << "code " << code << ", side " << side;
    }
  }
}

// The diagonal pictures open only on the outer left or right side of their open quarters (the side
// ports of the table's slope quarters), where a horizontal straight continues them; every other outer
// side is rock.
TEST(AtlasPaint, DiagonalOuterSidesMatchStraightOrRock) {
  struct Outer {
    int code;
    unsigned side;
  };
  const Outer outer[] = {
      {12, kLeft}, {12, kUp},   {13, kRight}, {13, kUp},   {16, kLeft},  {16, kDown}, {17, kRight}, {17, kDown},
      {14, kLeft}, {14, kUp},   {15, kRight}, {15, kUp},   {18, kLeft},  {18, kDown}, {19, kRight}, {19, kDown},
  };
  for (const Outer& o : outer) {
    bool open = OpenSides(o.code) & o.side;
    EXPECT_EQ(Edge(o.code, o.side), Expected(open, o.side)) << "code " << o.code << ", side " << o.side;
  }
}

// The passage reaches the middle of every piece that has one; the empty cell is rock there.
TEST(AtlasPaint, FloorAtTheCentreOfEveryPassage) {
  auto brightness = [](int code) {
    const std::uint8_t* p = Atlas().Pixel(code % 4 * kTile + kTile / 2 + 3, code / 4 * kTile + kTile / 2 + 5);  // off the mortar lines
    return p[0] + p[1] + p[2];
  };
  int rock = brightness(0);
  for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23}) {
    EXPECT_GT(brightness(code), rock + 200) << "code " << code;
  }
}

// The icon is a dungeon that joins everywhere: facing sides of neighbouring pieces agree, its outer
// sides are rock, and every cell shows its piece of the atlas.
TEST(AtlasPaint, IconIsAClosedDungeonOfAtlasPieces) {
  using atlaspaint::IconCode;
  using atlaspaint::kIconCells;
  const auto open = [](int column, int row, unsigned side) {
    if (column < 0 || row < 0 || column >= kIconCells || row >= kIconCells) return false;
    return (OpenSides(IconCode(column, row)) & side) != 0;
  };
  for (int row = 0; row < kIconCells; ++row) {
    for (int column = 0; column < kIconCells; ++column) {
      EXPECT_EQ(open(column, row, kRight), open(column + 1, row, kLeft)) << column << ", " << row;
      EXPECT_EQ(open(column, row, kDown), open(column, row + 1, kUp)) << column << ", " << row;
      EXPECT_FALSE(open(column, row, kLeft) && column == 0);
      EXPECT_FALSE(open(column, row, kUp) && row == 0);
    }
  }

  const Image icon = atlaspaint::PaintIcon();
  ASSERT_EQ(icon.width, 256);
  ASSERT_EQ(icon.height, 256);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const int code = IconCode(x / kTile, y / kTile);
      const std::uint8_t* want = Atlas().Pixel(code % 4 * kTile + x % kTile, code / 4 * kTile + y % kTile);
      ASSERT_TRUE(std::equal(want, want + 4, icon.Pixel(x, y))) << x << ", " << y;
    }
  }
}


// The painter of the dungeon pieces draws the classic ones texel for texel as the atlas has them, so the
// two kinds meet as the classic ones meet one another.
TEST(AtlasPaint, FeaturePainterDrawsClassicPiecesAlike) {
  for (int code = 0; code < dungeon::kFirstDungeonCode; ++code) {
    for (int y = 0; y < kTile; ++y) {
      for (int x = 0; x < kTile; ++x) {
        const std::uint8_t* want = Atlas().Pixel(code % 4 * kTile + x, code / 4 * kTile + y);
        const auto got = atlaspaint::PieceTexel(code, x, y);
        ASSERT_TRUE(std::equal(got.begin(), got.end(), want)) << "code " << code << " at " << x << ", " << y;
      }
    }
  }
}

// What crosses one side of a piece, as the piece on the other side must see it: whether a passage leaves
// through the side's middle, the slope pictures that go on across it (by the quarter the neighbour holds)
// and the floor quadrants along it (by the neighbour's quadrant).
struct SideKey {
  bool middle = false;
  std::uint32_t quarters = 0;
  std::uint32_t floors = 0;
  bool operator==(const SideKey&) const = default;
};

using dungeon::QuarterBit;

// Quarter pairs of a slope picture across a side: the quarter on this side and its neighbour's.
constexpr int kAcrossRight[][2] = {{12, 13}, {16, 17}, {14, 15}, {18, 19}};
constexpr int kAcrossDown[][2] = {{12, 16}, {13, 17}, {14, 18}, {15, 19}};

// The key of side `side` of features f. Quarters and floors are named as the second cell of the pair
// (the one to the right or below) holds them, so that both cells of a pair give equal keys.
SideKey KeyOf(std::uint32_t f, unsigned side) {
  SideKey key;
  const bool horizontal = side == kLeft || side == kRight;
  const bool far = side == kRight || side == kDown;  // this cell is the first of the pair
  const auto& across = horizontal ? kAcrossRight : kAcrossDown;
  for (const auto& pair : across)
    if (f & QuarterBit(pair[far ? 0 : 1])) key.quarters |= QuarterBit(pair[1]);
  using namespace dungeon;
  switch (side) {
    case kRight:
      key.middle = (f & kArmRight) || ((f & kOpenRight) && !(f & kCapRight));
      key.floors = (f & (kFloorUpRight | kFloorDownRight)) >> 1;  // as the left ones of the cell beyond
      break;
    case kLeft:
      key.middle = (f & kArmLeft) || ((f & kOpenLeft) && !(f & kCapLeft));
      key.floors = f & (kFloorUpLeft | kFloorDownLeft);
      break;
    case kDown:
      key.middle = f & kArmDown;
      key.floors = (f & (kFloorDownLeft | kFloorDownRight)) >> 2;  // as the upper ones of the cell beyond
      break;
    default:
      key.middle = f & kArmUp;
      key.floors = f & (kFloorUpLeft | kFloorUpRight);
  }
  return key;
}

using Column = std::vector<std::uint32_t>;

// The 64 texels of piece code along the line `offset` texels inside side (0 on the side, -1 just outside).
Column Line(int code, unsigned side, int offset) {
  Column texels;
  for (int i = 0; i < kTile; ++i) {
    const int x = side == kLeft ? offset : side == kRight ? kTile - 1 - offset : i;
    const int y = side == kUp ? offset : side == kDown ? kTile - 1 - offset : i;
    const auto t = atlaspaint::PieceTexel(code, x, y);
    texels.push_back(t[0] | t[1] << 8 | t[2] << 16 | static_cast<std::uint32_t>(t[3]) << 24);
  }
  return texels;
}

// Every two pieces that may lie side by side join without a seam: each continued one texel across the
// side is exactly the other's first texels, floor on floor, wall on wall, rock on rock.
TEST(AtlasPaint, NeighbouringPiecesJoin) {
  const int count = dungeon::PieceCount();
  struct Sides {
    SideKey key[2];
    Column edge[2], beyond[2];
  };
  for (const auto& [first, second] : {std::pair{kRight, kLeft}, std::pair{kDown, kUp}}) {
    std::vector<Sides> sides(count);
    for (int code = 0; code < count; ++code) {
      const std::uint32_t f = dungeon::PieceOf(std::uint8_t(code)).features;
      for (int i = 0; i < 2; ++i) {
        const unsigned side = i == 0 ? first : second;
        sides[code].key[i] = KeyOf(f, side);
        sides[code].edge[i] = Line(code, side, 0);
        sides[code].beyond[i] = Line(code, side, -1);
      }
    }
    int pairs = 0;
    for (int a = 0; a < count; ++a) {
      for (int b = 0; b < count; ++b) {
        if (!(sides[a].key[0] == sides[b].key[1])) continue;
        ++pairs;
        ASSERT_EQ(sides[a].beyond[0], sides[b].edge[1]) << a << " then " << b << " across side " << first;
        ASSERT_EQ(sides[b].beyond[1], sides[a].edge[0]) << a << " then " << b << " across side " << first;
      }
    }
    EXPECT_GT(pairs, count) << "side " << first;
  }
}

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;
  std::string output;  // what the command printed on its standard output
};

ProgramRun RunShell(const std::string& command) {
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, got);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Width and height from a PNG file's header, or 0 x 0 when the bytes are not one.
std::pair<unsigned, unsigned> PngSize(const std::string& bytes) {
  auto number = [&](size_t at) {
    unsigned value = 0;
    for (size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
  };
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  return {number(16), number(20)};
}

// The atlas goes where its name leads: a link's target is replaced and the link kept, a file that happens
// to be named like a temporary one stays, a pipe receives the picture, and a full device is an error.
TEST(AtlasPaintProgram, WritesThroughLinksPipesAndDevices) {
  const fs::path dir = fs::path(testing::TempDir()) / ("atlaspaint_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "real.png") << "old";
  std::ofstream(dir / "tiles.png.tmp") << "mine";
  fs::create_symlink("real.png", dir / "tiles.png");
  const std::string program = std::string("'") + ATLASPAINT + "' ";

  ProgramRun linked = RunShell(program + "'" + (dir / "tiles.png").string() + "' 2>&1");
  EXPECT_EQ(linked.status, 0) << linked.output;
  EXPECT_TRUE(fs::is_symlink(dir / "tiles.png"));
  const auto size = std::make_pair(256u, static_cast<unsigned>(atlaspaint::AtlasHeight()));
  EXPECT_EQ(PngSize(ReadFile(dir / "real.png")), size);
  EXPECT_EQ(ReadFile(dir / "tiles.png.tmp"), "mine");

  ProgramRun piped = RunShell(program + "/dev/stdout 2>/dev/null");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(PngSize(piped.output), size);

  ProgramRun full = RunShell(program + "/dev/full 2>&1");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.output, "ERROR: cannot write /dev/full: No space left on device\n");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  fs::remove_all(dir);
}

// The explorer sits in its slot over transparency, its border ring clear; an atlas too short for the
// slot is left alone.
TEST(ExplorerPictureTest, PaintedInItsSlotOnlyWhereTheAtlasHasIt) {
  const int slot = dungeon::ExplorerSlot();
  Image tall;
  tall.width = atlaspaint::kWidth;
  tall.height = (slot / 4 + 1) * kTile;
  tall.rgba.assign(static_cast<std::size_t>(tall.width) * tall.height * 4, 0);
  atlaspaint::PaintExplorer(tall);
  const int left = slot % 4 * kTile, top = slot / 4 * kTile;
  int opaque = 0, ring = 0;
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      const int alpha = tall.Pixel(left + x, top + y)[3];
      opaque += alpha == 255;
      if (x == 0 || y == 0 || x == kTile - 1 || y == kTile - 1) ring += alpha;
    }
  }
  EXPECT_GT(opaque, kTile * kTile / 8);
  EXPECT_EQ(ring, 0);
  EXPECT_EQ(tall.Pixel(left + 2, top + 2)[3], 0);

  Image shorter = tall;
  shorter.height = top;
  shorter.rgba.assign(static_cast<std::size_t>(shorter.width) * shorter.height * 4, 7);
  const std::vector<std::uint8_t> before = shorter.rgba;
  atlaspaint::PaintExplorer(shorter);
  EXPECT_EQ(shorter.rgba, before);
}

}  // namespace
