// explorerpaint.cpp -- the explorer's picture: a hooded figure with a lantern, as soft-edged layered shapes
#include "explorerpaint.h"

#include <algorithm>
#include <cmath>

#include "dungeon/atlas_slots.h"

namespace atlaspaint {
namespace {

struct Rgba {
  double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
};

// One layer: its coverage at a texel (0 to 1) and its colour there.
struct Layer {
  double (*coverage)(double x, double y);
  Rgba (*colour)(double x, double y);
};

// Coverage of a shape whose signed distance (negative inside) is d, with an edge one texel wide.
double Edge(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

double Ellipse(double x, double y, double cx, double cy, double rx, double ry) {
  const double nx = (x - cx) / rx, ny = (y - cy) / ry;
  return (std::sqrt(nx * nx + ny * ny) - 1.0) * std::min(rx, ry);
}

// The picture is 64 texels square; the figure faces up, its lantern held out to the right.
constexpr Layer kLayers[] = {
    // A soft shadow down and to the right, away from the light the pieces are lit by.
    {[](double x, double y) { return 0.45 * std::clamp(0.5 - Ellipse(x, y, 35, 38, 19, 17) / 5.0, 0.0, 1.0); },
     [](double, double) { return Rgba{0, 0, 0, 1}; }},
    // The cloak, darker towards its hem.
    {[](double x, double y) { return Edge(Ellipse(x, y, 32, 35, 16, 15)); },
     [](double, double y) {
       const double k = 1.1 - 0.35 * std::clamp((y - 22.0) / 28.0, 0.0, 1.0);
       return Rgba{40 * k, 92 * k, 70 * k, 1};
     }},
    // The arm reaching for the lantern.
    {[](double x, double y) { return Edge(Ellipse(x, y, 42, 35, 8, 4)); },
     [](double, double) { return Rgba{34, 78, 60, 1}; }},
    // The lantern's glow, then the lantern.
    {[](double x, double y) { return 0.55 * std::clamp(1.0 - std::hypot(x - 50, y - 36) / 11.0, 0.0, 1.0); },
     [](double, double) { return Rgba{255, 214, 110, 1}; }},
    {[](double x, double y) { return Edge(Ellipse(x, y, 50, 36, 4.5, 4.5)); },
     [](double x, double y) {
       const double hot = std::clamp(1.0 - std::hypot(x - 49, y - 35) / 5.0, 0.0, 1.0);
       return Rgba{230 + 25 * hot, 150 + 90 * hot, 40 + 120 * hot, 1};
     }},
    // The hood, lit from the upper left.
    {[](double x, double y) { return Edge(Ellipse(x, y, 32, 29, 9.5, 9)); },
     [](double x, double y) {
       const double lit = std::clamp(1.0 - std::hypot(x - 28, y - 25) / 13.0, 0.0, 1.0);
       return Rgba{96 + 70 * lit, 62 + 50 * lit, 38 + 30 * lit, 1};
     }},
};

void Blend(std::uint8_t* texel, const Rgba& c, double alpha) {
  const double under = texel[3] / 255.0;
  const double out = alpha + under * (1.0 - alpha);
  if (out <= 0.0) return;
  const double parts[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) {
    const double mixed = (parts[i] * alpha + texel[i] * under * (1.0 - alpha)) / out;
    texel[i] = static_cast<std::uint8_t>(std::clamp(std::lround(mixed), 0L, 255L));
  }
  texel[3] = static_cast<std::uint8_t>(std::clamp(std::lround(out * 255.0), 0L, 255L));
}

}  // namespace

void PaintExplorer(Image& atlas) {
  const int slot = dungeon::ExplorerSlot();
  const int left = slot % kColumns * kTile, top = slot / kColumns * kTile;
  if (atlas.width < left + kTile || atlas.height < top + kTile) return;
  // The outermost ring of texels stays clear, so nothing bleeds into the neighbouring slots.
  for (int y = 1; y < kTile - 1; ++y) {
    for (int x = 1; x < kTile - 1; ++x) {
      std::uint8_t* texel = &atlas.rgba[(static_cast<std::size_t>(top + y) * atlas.width + left + x) * 4];
      std::fill(texel, texel + 4, 0);
      for (const Layer& layer : kLayers) {
        const double alpha = layer.coverage(x + 0.5, y + 0.5);
        if (alpha > 0.0) Blend(texel, layer.colour(x + 0.5, y + 0.5), alpha);
      }
    }
  }
}

}  // namespace atlaspaint
