// gview.cpp -- where the map lies on the screen at any cell size
#include "gview.h"

#include <cmath>

namespace {

// A centre coordinate in map pixels: value x cellPixels truncated toward zero, low 32 bits. Values no
// 64-bit integer holds (only an unclamped centre can be one) saturate instead of being undefined.
std::uint32_t MapPixel(float value, float cellPixels) {
  const double pixels = static_cast<double>(value) * cellPixels;
  if (!(pixels > -9.2e18 && pixels < 9.2e18)) return pixels > 0 ? 0xFFFFFFFFu : 0u;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(pixels));
}

}  // namespace

bool GViewAxis::Fits() const { return static_cast<double>(cells) * cellPixels <= screen; }

// The map's pixels are whole at every cell size of 1 and more; below, its size in pixels rounds down.
std::int64_t GViewAxis::ComputeOrigin() const {
  if (Fits()) {
    const auto mapPixels = static_cast<std::int64_t>(std::floor(static_cast<double>(cells) * cellPixels));
    return (static_cast<std::int64_t>(screen) - mapPixels) / 2;
  }
  const std::uint32_t half = screen / 2;
  return -static_cast<std::int64_t>(static_cast<std::int32_t>(MapPixel(center, cellPixels) - half));
}

float GCenterKeeping(double cell, double pixel, std::uint32_t screen, float cellPixels) {
  return static_cast<float>(cell + (static_cast<double>(screen / 2) - pixel) / cellPixels);
}
