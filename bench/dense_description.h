// dense_description.h -- a map description dense with passages and diagonals, of any size, for the benchmarks
#pragma once

#include <filesystem>
#include <fstream>

// Short diagonals first (a diagonal goes only into empty cells), then passages every 8 cells both ways.
// shift moves the horizontal passages down by as many rows, so that two versions differ all over the map.
inline void WriteDenseDescription(const std::filesystem::path& path, int side, int shift = 0) {
  std::ofstream out(path);
  out << side << ' ' << side << '\n';
  for (int y = 0; y + 33 < side; y += 48)
    for (int x = 0; x + 66 < side; x += 96) out << x << ' ' << y << ' ' << x + 64 << ' ' << y + 32 << '\n';
  for (int y = 4 + shift; y < side; y += 8) out << 0 << ' ' << y << ' ' << side - 1 << ' ' << y << '\n';
  for (int x = 4; x < side; x += 8) out << x << ' ' << 0 << ' ' << x << ' ' << side - 1 << '\n';
}
