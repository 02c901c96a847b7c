// atlaspaint.cpp -- the tile painter: passage shapes, periodic stone textures and wall shading
//
// Each picture is a distance field: for every texel, how far it lies from the passage's centre line.
// Floor, wall band and rock follow from that distance, and the wall shading from its gradient. All
// textures repeat every 64 texels and every arm runs straight out through its side, so the texels on
// an open side are the same in every piece, and so are those on a closed side (plain rock).
#include "atlaspaint.h"

#include "dungeon/atlas_slots.h"
#include "dungeon/pieces.h"
#include "explorerpaint.h"
#include "objectpaint.h"

#include <algorithm>
#include <array>
#include <cmath>


namespace atlaspaint {
namespace {

// Passage cross-section, in texels from the centre line.
constexpr double kFloorHalf = 15.0;                   // floor edge
constexpr double kWallTop = kFloorHalf + 6.0;         // top of the wall band, where rock begins
constexpr double kRimWidth = 3.0;                     // lit lip of rock along the wall top
constexpr double kBlend = 8.0;                        // rounding of the inner corners where arms meet
constexpr double kFar = 1e9;                          // distance of a picture without passage

// Direction towards the light (up and a little to the left), unit length.
constexpr double kLightX = -0.5547;
constexpr double kLightY = -0.8321;

struct Vec {
  double x = 0.0, y = 0.0;
};

struct Colour {
  double r = 0.0, g = 0.0, b = 0.0;
};

Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

double SmoothStep(double e0, double e1, double v) {
  double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// The open sides of a piece, as the piece table gives its ways out.
unsigned SidesOf(int code) { return dungeon::PieceOf(std::uint8_t(code)).ports & (kLeft | kRight | kUp | kDown); }

// --- Periodic noise -------------------------------------------------------------------------------

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

double Lattice(int ix, int iy, int period, std::uint32_t seed) {
  auto wrap = [period](int v) { return static_cast<std::uint32_t>(((v % period) + period) % period); };
  return (Hash(wrap(ix), wrap(iy), seed) & 0xFFFF) / 65535.0;
}

// Value noise in [0, 1] on a lattice of `cell` texels that repeats every kTile texels.
double ValueNoise(double x, double y, int cell, std::uint32_t seed) {
  int period = kTile / cell;
  double fx = x / cell, fy = y / cell;
  int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  double tx = SmoothStep(0.0, 1.0, fx - ix), ty = SmoothStep(0.0, 1.0, fy - iy);
  double top = Lattice(ix, iy, period, seed) * (1 - tx) + Lattice(ix + 1, iy, period, seed) * tx;
  double bottom = Lattice(ix, iy + 1, period, seed) * (1 - tx) + Lattice(ix + 1, iy + 1, period, seed) * tx;
  return top * (1 - ty) + bottom * ty;
}

double Fractal(double x, double y, std::uint32_t seed) {
  return 0.2 * ValueNoise(x, y, 16, seed) + 0.35 * ValueNoise(x, y, 8, seed + 1) +
         0.3 * ValueNoise(x, y, 4, seed + 2) + 0.15 * ValueNoise(x, y, 2, seed + 3);
}

// --- Passage shapes -------------------------------------------------------------------------------

double SegmentDistance(Vec p, Vec a, Vec b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  double qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
  return std::sqrt(qx * qx + qy * qy);
}

// Minimum that rounds the inner corner where two arms meet; exact where they differ by kBlend or more.
double SoftMin(double a, double b) {
  double h = std::max(kBlend - std::fabs(a - b), 0.0) / kBlend;
  return std::min(a, b) - h * h * kBlend * 0.25;
}

// A piece of codes 0 to 11 or 20 to 23: arms from the centre out through each open side, running on
// past the side so that the distance at the side is exactly the straight's.
class ArmsShape {
 public:
  explicit ArmsShape(unsigned sides) : sides(sides) {}

  double Distance(Vec p) const {
    static constexpr std::array<std::pair<unsigned, Vec>, 4> kArmEnds = {{
        {kLeft, {-kTile / 2.0, kTile / 2.0}},
        {kRight, {kTile * 1.5, kTile / 2.0}},
        {kUp, {kTile / 2.0, -kTile / 2.0}},
        {kDown, {kTile / 2.0, kTile * 1.5}},
    }};
    constexpr Vec centre = {kTile / 2.0, kTile / 2.0};
    double d = kFar;
    for (const auto& [side, end] : kArmEnds) {
      if (sides & side) d = SoftMin(d, SegmentDistance(p, centre, end));
    }
    return d;
  }

 private:
  unsigned sides = 0;
};

// A diagonal picture two tiles square: the passage runs level out of one side, turns into a straight
// slope across the middle and runs level again out of the other side, fromY and toY being its heights
// at the left and right sides. Near the sides it is level for a few texels, so it meets a horizontal
// straight exactly; the turns are gentle ramps of the slope, so joined pictures read as one passage.
class BendShape {
 public:
  BendShape(double fromY, double toY) : fromY(fromY), toY(toY) {}

  double Distance(Vec p) const {
    double u = std::clamp(p.x - kLevel, 0.0, kRun);
    double slope = Rise() * std::min({u / kTurn, 1.0, (kRun - u) / kTurn});
    // Vertical offset scaled to the distance across a line of this slope.
    return std::fabs(p.y - CentreY(p.x)) / std::sqrt(1.0 + slope * slope);
  }

  // The height of the passage's centre line at x.
  double CentreY(double x) const { return fromY + Rise() * Climbed(std::clamp(x - kLevel, 0.0, kRun)); }

 private:
  static constexpr double kLevel = 6.0;                  // level run at each side
  static constexpr double kRun = 2 * kTile - 2 * kLevel;  // length of the sloping part
  static constexpr double kTurn = 28.0;                  // length of each turn

  // Integral of the slope profile (0 rising to 1 over a turn, 1, back to 0 over a turn) up to u.
  static double Climbed(double u) {
    if (u < kTurn) return u * u / (2 * kTurn);
    if (u < kRun - kTurn) return kTurn / 2 + (u - kTurn);
    return (kRun - kTurn) - (kRun - u) * (kRun - u) / (2 * kTurn);
  }

  double Rise() const { return (toY - fromY) / (kRun - kTurn); }  // slope across the middle

  double fromY = 0.0, toY = 0.0;
};

const BendShape kRising(kTile * 1.5, kTile * 0.5);
const BendShape kFalling(kTile * 0.5, kTile * 1.5);

// Where a slope quarter's cell lies in its two-tile picture, in tiles, and which picture it is.
struct QuarterPlace {
  bool rising;
  int column;
  int row;
};
constexpr QuarterPlace kQuarterPlaces[8] = {
    {true, 0, 0},  {true, 1, 0},  {false, 0, 0}, {false, 1, 0},  // 12 13 14 15
    {true, 0, 1},  {true, 1, 1},  {false, 0, 1}, {false, 1, 1},  // 16 17 18 19
};

// Where a closed slope end stops, in texels from the side it would leave by, and how much shorter than
// round its end is along the passage. The passage leaves the side near the middle and the corner near
// the top (or bottom): a closed end must keep rock on the side and leave the texels round the corner
// as the open quarter has them, so that the cells round it fit either way. Ends from 18 to 24 texels
// in do both; a round end does not fit anywhere.
constexpr double kCapInset = 21.0;
constexpr double kCapSquash = 1.5;

// A dungeon piece: what its features draw (see pieces.h), together. Arms meet as in the classic pieces;
// a slope quarter is its cell's part of the classic diagonal picture, its passage rounded off at a
// closed end; floor quadrants and the dot are room floor.
class FeatureShape {
 public:
  explicit FeatureShape(std::uint32_t features) : features(features), arms(features & dungeon::kArms) {}

  double Distance(Vec p) const {
    double d = arms.Distance(p);
    for (int q = 0; q < 8; ++q)
      if (features & (dungeon::kQuarterFirst << q)) d = std::min(d, QuarterDistance(q, p));
    for (const auto& [floor, box] : kFloorBoxes)
      if (features & floor) d = std::min(d, BoxDistance(p, box));
    if (features & dungeon::kDot) d = std::min(d, std::hypot(p.x - kTile / 2.0, p.y - kTile / 2.0));
    return d;
  }

 private:
  struct Box {
    double left, top, right, bottom;
  };
  // Each floor quadrant is the square between the centres of the four cells round its corner.
  static constexpr std::pair<std::uint32_t, Box> kFloorBoxes[4] = {
      {dungeon::kFloorUpLeft, {-kTile / 2.0, -kTile / 2.0, kTile / 2.0, kTile / 2.0}},
      {dungeon::kFloorUpRight, {kTile / 2.0, -kTile / 2.0, kTile * 1.5, kTile / 2.0}},
      {dungeon::kFloorDownLeft, {-kTile / 2.0, kTile / 2.0, kTile / 2.0, kTile * 1.5}},
      {dungeon::kFloorDownRight, {kTile / 2.0, kTile / 2.0, kTile * 1.5, kTile * 1.5}},
  };

  static double BoxDistance(Vec p, const Box& b) {
    double dx = std::max({b.left - p.x, 0.0, p.x - b.right}), dy = std::max({b.top - p.y, 0.0, p.y - b.bottom});
    return std::hypot(dx, dy);
  }

  // Quarter q (code 12 + q) in its picture's coordinates; a closed end is the distance to where the
  // passage stops.
  double QuarterDistance(int q, Vec p) const {
    const QuarterPlace& place = kQuarterPlaces[q];
    const BendShape& bend = place.rising ? kRising : kFalling;
    const Vec f = {p.x + place.column * kTile, p.y + place.row * kTile};
    const std::uint32_t bit = dungeon::kQuarterFirst << q;
    double stop = -1.0;
    if ((bit & dungeon::kOpenLeft) && (features & dungeon::kCapLeft) && f.x < kCapInset) stop = kCapInset;
    if ((bit & dungeon::kOpenRight) && (features & dungeon::kCapRight) && f.x > 2 * kTile - kCapInset)
      stop = 2 * kTile - kCapInset;
    if (stop < 0) return bend.Distance(f);
    return std::hypot(kCapSquash * (f.x - stop), f.y - bend.CentreY(stop));
  }

  std::uint32_t features;
  ArmsShape arms;
};

// --- Materials ------------------------------------------------------------------------------------

// Dark rock, mottled and grainy.
Colour Rock(int px, int py) {
  double n = Fractal(px + 0.5, py + 0.5, 11);
  double grit = (Hash(px, py, 5) & 0xFF) / 255.0;
  return Scale({56, 51, 49}, 0.7 + 0.55 * n + 0.12 * grit);
}

// Flagstones in courses of 16 texels, every other course shifted by half a stone; each stone gets
// its own shade. Stone indexes repeat every tile, so a stone cut by a tile side is one stone.
Colour Floor(int px, int py) {
  constexpr int kStone = 16;
  int course = py / kStone;
  int shifted = px + (course % 2) * (kStone / 2);
  int stone = (shifted / kStone) % (kTile / kStone);
  bool mortar = (py % kStone == 0) || (shifted % kStone == 0);
  double shade = 0.88 + 0.2 * (Hash(stone, course, 7) & 0xFF) / 255.0;
  double grain = 0.9 + 0.2 * Fractal(px + 0.5, py + 0.5, 23);
  Colour stoneColour = Scale({150, 134, 108}, shade * grain);
  return mortar ? Scale(stoneColour, 0.62) : stoneColour;
}

// The wall band, a slope from the floor (across 0) up to the rock (across 1), lit by how much it
// faces the light.
Colour Wall(double across, double facing) {
  double light = 0.62 + 0.38 * facing;
  double height = 0.75 + 0.25 * across;
  Colour c = Scale({118, 106, 96}, light * height);
  double rim = SmoothStep(0.7, 1.0, across) * std::max(facing, 0.0);
  return Mix(c, {196, 182, 160}, 0.45 * rim);
}

struct Texel {
  int px = 0, py = 0;     // position within its tile, for the periodic textures
  double d = kFar;        // distance from the centre line, roughened
  Vec n;                  // unit direction away from the centre line
};

Colour Shade(const Texel& t) {
  double towardsLight = t.n.x * kLightX + t.n.y * kLightY;  // > 0: the wall stands between light and floor
  // Floor: brightest along the middle, darker where it meets the walls, shadowed under lit walls.
  double lit = 1.08 - 0.3 * (t.d / kFloorHalf) * (t.d / kFloorHalf);
  double edge = SmoothStep(kFloorHalf - 5.0, kFloorHalf, t.d);
  lit *= 1.0 - 0.25 * edge - 0.3 * edge * std::max(towardsLight, 0.0);
  Colour c = Scale(Floor(t.px, t.py), std::max(lit, 0.0));
  if (t.d > kFloorHalf - 1.0) {
    double across = std::clamp((t.d - kFloorHalf) / (kWallTop - kFloorHalf), 0.0, 1.0);
    c = Mix(c, Wall(across, -towardsLight), SmoothStep(kFloorHalf - 0.5, kFloorHalf + 0.5, t.d));
  }
  if (t.d > kWallTop - 1.0) {
    Colour rock = Rock(t.px, t.py);
    double lip = 1.0 - SmoothStep(kWallTop, kWallTop + kRimWidth, t.d);
    rock = Mix(rock, Scale(rock, 1.35), lip * std::max(-towardsLight, 0.0));
    c = Mix(c, rock, SmoothStep(kWallTop - 0.5, kWallTop + 0.5, t.d));
  }
  return c;
}

void Put(Image& image, int x, int y, Colour c) {
  std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
  p[0] = byte(c.r);
  p[1] = byte(c.g);
  p[2] = byte(c.b);
  p[3] = 255;
}

// The colour of texel (x, y) of a shape, which may lie outside its picture: textures repeat every tile.
template <typename Shape>
Colour TexelColour(const Shape& shape, int x, int y) {
  constexpr double h = 0.5;
  Vec p = {x + 0.5, y + 0.5};
  double d = shape.Distance(p);
  double gx = shape.Distance({p.x + h, p.y}) - shape.Distance({p.x - h, p.y});
  double gy = shape.Distance({p.x, p.y + h}) - shape.Distance({p.x, p.y - h});
  double len = std::sqrt(gx * gx + gy * gy);
  Texel t;
  t.px = (x % kTile + kTile) % kTile;
  t.py = (y % kTile + kTile) % kTile;
  t.d = d + 2.5 * (ValueNoise(p.x, p.y, 8, 31) - 0.5) + 1.2 * (ValueNoise(p.x, p.y, 4, 37) - 0.5);
  if (len > 0.0) t.n = {gx / len, gy / len};
  return Shade(t);
}

// Paints a picture of `span` tiles square whose top-left texel is (left, top) in the atlas.
template <typename Shape>
void PaintPicture(Image& image, int left, int top, int span, const Shape& shape) {
  for (int y = 0; y < span * kTile; ++y)
    for (int x = 0; x < span * kTile; ++x) Put(image, left + x, top + y, TexelColour(shape, x, y));
}

}  // namespace

int AtlasHeight() { return dungeon::AtlasRows() * kTile; }

Image PaintAtlas() {
  Image image;
  image.width = kWidth;
  image.height = AtlasHeight();
  image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
  for (int code = 0; code < kCodes; ++code) {
    if (code >= 12 && code <= 19) continue;
    PaintPicture(image, code % kColumns * kTile, code / kColumns * kTile, 1, ArmsShape(SidesOf(code)));
  }
  // Rising: in at the left of the lower left quarter (16), out at the right of the upper right (13).
  PaintPicture(image, 0, 3 * kTile, 2, kRising);
  // Falling: in at the left of the upper left quarter (14), out at the right of the lower right (19).
  PaintPicture(image, 2 * kTile, 3 * kTile, 2, kFalling);
  for (int code = kCodes; code < dungeon::PieceCount(); ++code)
    PaintPicture(image, code % kColumns * kTile, code / kColumns * kTile, 1,
                 FeatureShape(dungeon::PieceOf(std::uint8_t(code)).features));
  PaintObjects(image);
  PaintExplorer(image);
  return image;
}

std::array<std::uint8_t, 4> PieceTexel(int code, int x, int y) {
  const std::uint32_t features = dungeon::PieceOf(std::uint8_t(code)).features;
  const Colour c = TexelColour(FeatureShape(features), x, y);
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return {byte(c.r), byte(c.g), byte(c.b), 255};
}

// A small dungeon closed on every side: a ring of passages with a crossing in it, as tile codes.
constexpr int kIconCodes[kIconCells][kIconCells] = {
    {6, 1, 8, 4},
    {2, 0, 2, 2},
    {10, 1, 11, 9},
    {5, 1, 7, 3},
};

int IconCode(int column, int row) { return kIconCodes[row][column]; }

Image PaintIcon() {
  const Image atlas = PaintAtlas();
  Image icon;
  icon.width = icon.height = kIconSize;
  icon.rgba.resize(static_cast<std::size_t>(kIconSize) * kIconSize * 4);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; x += kTile) {
      const int code = IconCode(x / kTile, y / kTile);
      const std::uint8_t* from = atlas.Pixel(code % kColumns * kTile, code / kColumns * kTile + y % kTile);
      std::copy(from, from + kTile * 4, &icon.rgba[(static_cast<std::size_t>(y) * kIconSize + x) * 4]);
    }
  }
  return icon;
}

}  // namespace atlaspaint
