// gmapsize.cpp -- a grid's memory against the machine's, in the units a player reads
#include "gmapsize.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>

#include "gmap.h"

namespace {

std::atomic<std::uint64_t> pretendedMemory{0};

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// "32 GiB", "1.5 GiB", "768 MiB": whole GiB from 10 GiB on, tenths below, whole MiB under 1 GiB; rounded
// up for what a grid needs and down for what the machine has, so that neither looks better than it is.
std::string Amount(std::uint64_t bytes, bool up) {
  const double gib = static_cast<double>(bytes) / kGiB;
  const auto round = [up](double value, double steps) {
    return (up ? std::ceil(value * steps - 1e-9) : std::floor(value * steps + 1e-9)) / steps;
  };
  char text[32];
  if (gib >= 10.0)
    std::snprintf(text, sizeof text, "%.0f GiB", round(gib, 1));
  else if (gib >= 1.0)
    std::snprintf(text, sizeof text, "%g GiB", round(gib, 10));
  else
    std::snprintf(text, sizeof text, "%.0f MiB", round(gib * 1024.0, 1));
  return text;
}

std::string Size(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

std::uint64_t GMachineMemory() {
  if (const std::uint64_t pretended = pretendedMemory.load()) return pretended;
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
                                   : UINT64_MAX;
}

void GSetMachineMemory(std::uint64_t bytes) { pretendedMemory = bytes; }

std::string GGridTooLarge(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t needs = static_cast<std::uint64_t>(width) * height * sizeof(GCell);
  const std::uint64_t has = GMachineMemory();
  if (needs <= has) return "";
  return "A " + Size(width, height) + " map needs " + Amount(needs, true) + "; this machine has " + Amount(has, false);
}

std::string GNoMemoryFor(std::uint32_t width, std::uint32_t height) {
  return "Not enough memory for a grid of " + Size(width, height) + " cells";
}
