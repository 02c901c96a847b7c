// gridwright_worst_bench.cpp -- gridwright on descriptions shaped to be its worst cases, against the plain
// whole-grid compiler, both compiling the same description in memory
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "gridwright_buffer.h"
#include "gridwright_reference.h"

namespace {

constexpr int kRounds = 3;
constexpr double kTargetRatio = 2.0;

struct WorstCase {
  const char* name;
  std::function<std::string()> describe;
};

void appendLine(std::string& out, const char* format, unsigned a, unsigned b, unsigned c, unsigned d) {
  char line[64];
  int n = std::snprintf(line, sizeof line, format, a, b, c, d);
  out.append(line, size_t(n));
}

// Full-height verticals stacked many to a column, and in every row a short horizontal and a short vertical
// that start there, so that segments start and end in every row while thousands go on across it. With
// acrossDiagonal, a diagonal drawn first crosses every row where verticals cross it, so that each row is
// drawn in list order.
std::string stackedVerticals(bool acrossDiagonal) {
  const unsigned width = 4000, height = 2000, verticals = 100000;
  std::string out = std::to_string(width) + " " + std::to_string(height) + "\n";
  if (acrossDiagonal) appendLine(out, "%u %u %u %u\n", 0, 0, 2 * (height - 1), height - 1);
  for (unsigned i = 0; i < verticals; ++i) appendLine(out, "%u %u %u %u\n", i % width, 0, i % width, height - 1);
  for (unsigned y = 0; y + 1 < height; ++y) {
    appendLine(out, "%u %u %u %u\n", y % width, y, y % width + 1, y);
    appendLine(out, "%u %u %u %u\n", (y * 7) % width, y, (y * 7) % width, y + 1);
  }
  return out;
}

// Thousands of long diagonals, one starting in every row and one ending in every row, so that each row is
// crossed by about two thousand of them while the set changes from row to row.
std::string diagonalsAcrossOneRow() {
  const unsigned diagonals = 4000, steps = 2000;
  const unsigned width = 6 * diagonals + 2 * steps + 2, height = diagonals + steps;
  std::string out = std::to_string(width) + " " + std::to_string(height) + "\n";
  // Parallel diagonals six columns apart, each a row lower than the one before, never share a cell.
  for (unsigned i = 0; i < diagonals; ++i) appendLine(out, "%u %u %u %u\n", 6 * i, i, 6 * i + 2 * steps, i + steps);
  return out;
}

// One line of 2048 characters per row, a polyline of short horizontal hops along it.
std::string longLinePerRow() {
  const unsigned width = 4000, height = 10000;
  std::string out = std::to_string(width) + " " + std::to_string(height) + "\n";
  for (unsigned y = 0; y < height; ++y) {
    std::string line;
    for (unsigned x = 0;; ++x) {
      std::string point = std::to_string(x) + " " + std::to_string(y) + " ";
      if (line.size() + point.size() > 2047) break;
      line += point;
    }
    line.resize(2047, ' ');
    out += line + "\n";
  }
  return out;
}

double secondsOf(const std::function<void()>& run) {
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main() {
  const WorstCase cases[] = {
      {"stacked verticals, segments starting in every row", [] { return stackedVerticals(false); }},
      {"the same across a diagonal", [] { return stackedVerticals(true); }},
      {"thousands of diagonals crossing each row", diagonalsAcrossOneRow},
      {"one 2048-character line per row", longLinePerRow},
  };
  int status = 0;
  for (const WorstCase& c : cases) {
    std::string description = c.describe();
    std::string grid, expected, message;
    int compiled = 0, referenced = 0;
    double seconds = secondsOf([&] {
      compiled = gridwright::compileBuffer(description.data(), description.size(), grid, message);
    });
    double reference = secondsOf([&] {
      referenced = gridwright::reference::compileBuffer(description.data(), description.size(), expected, message);
    });
    if (compiled != 0 || referenced != 0 || grid != expected) {
      std::fprintf(stderr, "bench_gridwright_worst: %s: compiled %d, reference %d, grids %s\n", c.name, compiled,
                   referenced, grid == expected ? "equal" : "differ");
      status = 1;
      continue;
    }
    double ratio = seconds / reference;
    std::printf("%-52s %6.1f MiB description: %.3f s, reference %.3f s, ratio %.2f   (target <= %.1f: %s)\n", c.name,
                double(description.size()) / (1 << 20), seconds, reference, ratio, kTargetRatio,
                ratio <= kTargetRatio ? "met" : "MISSED");
  }
  return status;
}
