// objectpaint.cpp -- the object pictures: start plate, stairs down, chest, key, door and torch, as layered shapes
//
// Each picture is a stack of shapes given by distance fields (negative inside), laid one over the other
// with soft edges, starting from a clear slot. Every object casts a soft shadow down and to the right,
// away from the light that the pieces are lit by.
#include "objectpaint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>

#include "dungeon/atlas_slots.h"
#include "dungeon/object_kinds.h"

namespace atlaspaint {
namespace {

struct Point {
  double x = 0.0, y = 0.0;
};

struct Rgb {
  double r = 0.0, g = 0.0, b = 0.0;
};

Rgb Shade(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb Blend(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// --- Distance fields, in texels from the picture's top-left corner

using Field = std::function<double(Point)>;

Field Circle(Point c, double r) {
  return [=](Point p) { return std::hypot(p.x - c.x, p.y - c.y) - r; };
}

// A box of half sizes (hx, hy) around c with corners rounded by r.
Field Box(Point c, double hx, double hy, double r = 0.0) {
  return [=](Point p) {
    const double qx = std::fabs(p.x - c.x) - hx + r, qy = std::fabs(p.y - c.y) - hy + r;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
  };
}

// A stroke of half width r from a to b with round ends.
Field Capsule(Point a, Point b, double r) {
  return [=](Point p) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) - r;
  };
}

// The outline of a field, width wide.
Field Ring(Field f, double width) {
  return [=](Point p) { return std::fabs(f(p)) - width / 2.0; };
}

Field Union(Field a, Field b) {
  return [=](Point p) { return std::min(a(p), b(p)); };
}

Field Moved(Field f, double dx, double dy) {
  return [=](Point p) { return f({p.x - dx, p.y - dy}); };
}

// --- Laying shapes over one slot

// What covers the picture where: a colour at each texel, and how soft the shape's edge is.
struct Layer {
  Field shape;
  std::function<Rgb(Point)> colour;
  double opacity = 1.0;
  double softness = 1.0;  // texels over which the edge fades
};

Layer Solid(Field shape, Rgb colour, double opacity = 1.0, double softness = 1.0) {
  return {std::move(shape), [=](Point) { return colour; }, opacity, softness};
}

// A soft shadow of the shape, cast down and to the right.
Layer Shadow(const Field& shape) { return Solid(Moved(shape, 2.5, 3.0), {0, 0, 0}, 0.45, 4.0); }

// Lays the layers over a clear slot at (left, top), non-premultiplied: each layer is laid over what
// is there with the usual "over" rule. The outermost texel ring stays clear.
void Paint(Image& atlas, int left, int top, const std::vector<Layer>& layers) {
  for (int y = 1; y < kTile - 1; ++y) {
    for (int x = 1; x < kTile - 1; ++x) {
      const Point p{x + 0.5, y + 0.5};
      Rgb colour;
      double alpha = 0.0;
      for (const Layer& layer : layers) {
        const double cover = std::clamp(0.5 - layer.shape(p) / layer.softness, 0.0, 1.0) * layer.opacity;
        if (cover <= 0.0) continue;
        const double out = cover + alpha * (1.0 - cover);
        colour = Blend(colour, layer.colour(p), cover / out);
        alpha = out;
      }
      std::uint8_t* texel = &atlas.rgba[(static_cast<std::size_t>(top + y) * atlas.width + left + x) * 4];
      const auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
      texel[0] = byte(colour.r);
      texel[1] = byte(colour.g);
      texel[2] = byte(colour.b);
      texel[3] = byte(alpha * 255.0);
    }
  }
}

// A light from the upper left: brighter towards it, darker away, over a shape of radius about r.
std::function<Rgb(Point)> Lit(Rgb base, Point centre, double r, double strength = 0.35) {
  return [=](Point p) {
    const double towards = ((centre.x - p.x) * 0.55 + (centre.y - p.y) * 0.83) / r;
    return Shade(base, 1.0 + strength * std::clamp(towards, -1.0, 1.0));
  };
}

// --- The pictures

constexpr Point kMiddle{32.0, 32.0};

// Start: a round stone plate with a glowing green ring where the explorer enters.
std::vector<Layer> Start() {
  const Field plate = Circle(kMiddle, 20.0);
  return {Shadow(plate),
          {plate, Lit({118, 120, 128}, kMiddle, 20.0), 1.0, 1.0},
          Solid(Ring(Circle(kMiddle, 20.0), 2.0), {70, 72, 80}),
          Solid(Ring(Circle(kMiddle, 12.5), 7.0), {90, 255, 150}, 0.35, 3.0),
          Solid(Ring(Circle(kMiddle, 12.5), 2.5), {150, 255, 190}),
          Solid(Circle(kMiddle, 3.5), {150, 255, 190})};
}

// Exit: a stairwell going down, its steps darker the deeper they lie.
std::vector<Layer> Exit() {
  const Field well = Box(kMiddle, 19.0, 19.0, 3.0);
  std::vector<Layer> layers = {Shadow(well), Solid(well, {150, 140, 124}),
                               Solid(Box(kMiddle, 15.0, 15.0, 1.0), {20, 18, 16})};
  for (int step = 0; step < 5; ++step) {
    const double y = 19.0 + step * 6.0;
    const double light = 1.0 - step * 0.17;
    layers.push_back(Solid(Box({32.0, y + 2.0}, 14.0 - step * 1.2, 2.2), Shade({170, 156, 132}, light)));
    layers.push_back(Solid(Box({32.0, y + 4.6}, 14.0 - step * 1.2, 0.6), Shade({60, 54, 46}, light)));
  }
  return layers;
}

// Treasure: a wooden chest with gold bands and a lock.
std::vector<Layer> Treasure() {
  const Rgb wood{140, 86, 42}, gold{236, 190, 60};
  const Field chest = Box({32.0, 34.0}, 19.0, 14.0, 2.5);
  const auto grain = [=](Point p) { return Shade(wood, 0.9 + 0.12 * std::sin(p.y * 1.7 + std::sin(p.x * 0.4) * 2.0)); };
  return {Shadow(chest),
          {chest, grain, 1.0, 1.0},
          Solid(Box({32.0, 25.0}, 19.0, 5.0, 2.5), Shade(wood, 0.72)),
          Solid(Box({32.0, 30.5}, 19.0, 0.8), {60, 36, 18}),
          Solid(Box({20.0, 34.0}, 2.0, 14.0), gold),
          Solid(Box({44.0, 34.0}, 2.0, 14.0), gold),
          Solid(Box({32.0, 32.0}, 3.5, 4.0, 1.0), gold),
          Solid(Box({32.0, 33.0}, 0.8, 1.8), {50, 34, 10})};
}

// Key: a golden key lying across the floor, bow to the left, bit to the right.
std::vector<Layer> Key() {
  const Rgb gold{232, 188, 56};
  const Field bow = Ring(Circle({20.0, 32.0}, 7.0), 4.0);
  const Field shaft = Capsule({26.0, 32.0}, {50.0, 32.0}, 2.2);
  const Field bit = Union(Box({45.0, 37.0}, 1.6, 3.5), Box({50.0, 36.5}, 1.6, 3.0));
  const Field key = Union(Union(bow, shaft), bit);
  return {Shadow(key), {key, Lit(gold, {32.0, 32.0}, 16.0, 0.3), 1.0, 1.0},
          Solid(Capsule({28.0, 31.0}, {48.0, 31.0}, 0.6), {255, 240, 170}, 0.8)};
}

// Door: an upright door of planks held by iron bands, with a ring to pull.
std::vector<Layer> Door() {
  const Rgb wood{122, 78, 40}, iron{58, 58, 62};
  const Field door = Box(kMiddle, 16.0, 22.0, 2.0);
  const auto planks = [=](Point p) {
    const double seam = std::fabs(std::fmod(p.x - 16.0, 8.0) - 4.0);
    return Shade(wood, seam > 3.3 ? 0.55 : 0.95 + 0.08 * std::sin(p.y * 0.9 + p.x));
  };
  return {Shadow(door),
          {door, planks, 1.0, 1.0},
          Solid(Ring(Box(kMiddle, 16.0, 22.0, 2.0), 2.0), Shade(wood, 0.5)),
          Solid(Box({32.0, 19.0}, 16.0, 2.0), iron),
          Solid(Box({32.0, 45.0}, 16.0, 2.0), iron),
          Solid(Ring(Circle({41.0, 33.0}, 3.0), 1.6), {180, 180, 186})};
}

// Torch: a burning torch on a short post, with the glow it casts.
std::vector<Layer> Torch() {
  const Field flame = Union(Circle({32.0, 22.0}, 6.5), Capsule({32.0, 22.0}, {32.0, 9.0}, 1.5));
  const Field core = Union(Circle({32.0, 23.5}, 3.5), Capsule({32.0, 23.5}, {32.0, 15.0}, 0.8));
  return {Solid(Circle({32.0, 24.0}, 16.0), {255, 170, 60}, 0.3, 12.0),
          Shadow(Capsule({32.0, 30.0}, {32.0, 52.0}, 3.0)),
          Solid(Capsule({32.0, 30.0}, {32.0, 52.0}, 3.0), {104, 66, 34}),
          Solid(Box({32.0, 29.0}, 5.0, 3.0, 1.0), {64, 60, 58}),
          Solid(flame, {255, 120, 20}),
          Solid(core, {255, 226, 110})};
}

// Each kind's picture. A kind of the table (dungeon/object_kinds.h) without one here, or with two, does
// not build.
struct KindPicture {
  dungeon::ObjectKind kind;
  std::vector<Layer> (*paint)();
};
constexpr KindPicture kPictures[] = {
    {dungeon::ObjectKind::Start, Start}, {dungeon::ObjectKind::Exit, Exit}, {dungeon::ObjectKind::Treasure, Treasure},
    {dungeon::ObjectKind::Key, Key},     {dungeon::ObjectKind::Door, Door}, {dungeon::ObjectKind::Torch, Torch},
};

constexpr bool EveryKindOnce() {
  for (const dungeon::ObjectKindRow& row : dungeon::kObjectKindRows) {
    int found = 0;
    for (const KindPicture& picture : kPictures) found += picture.kind == row.kind && picture.paint != nullptr;
    if (found != 1) return false;
  }
  return std::size(kPictures) == std::size(dungeon::kObjectKindRows);
}
static_assert(EveryKindOnce(), "every object kind has one picture in kPictures");

}  // namespace

void PaintObjects(Image& atlas) {
  for (const KindPicture& picture : kPictures) {
    const int slot = dungeon::ObjectSlot(picture.kind);
    Paint(atlas, slot % kColumns * kTile, slot / kColumns * kTile, picture.paint());
  }
}

}  // namespace atlaspaint
