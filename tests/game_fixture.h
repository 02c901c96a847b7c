// game_fixture.h -- shared set-up of the game's suites: recording engine, game files in memory, grid bytes
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gcore.h"
#include "gcore_access.h"
#include "gmap.h"
#include "recording_engine.h"

// Bytes of a grid file: 16-bit width and height, little-endian, then the given cell bytes.
inline std::string GridBytes(std::uint32_t width, std::uint32_t height, const std::vector<int>& cells = {}) {
  std::string bytes = {char(width & 0xFF), char(width >> 8), char(height & 0xFF), char(height >> 8)};
  for (int cell : cells) bytes += static_cast<char>(cell);
  return bytes;
}

// A grid of width x height whose cell (x, y) holds (x + y) % 24.
inline std::string PatternGrid(std::uint32_t width, std::uint32_t height) {
  std::string bytes = GridBytes(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) bytes += static_cast<char>((x + y) % 24);
  }
  return bytes;
}

// Each case runs on a new recording engine, which serves the game its files from memory.
class GameTest : public ::testing::Test {
 protected:
  // A game.cfg naming tiles.png and demo.grid, a 256 x 384 atlas and the given grid.
  void SetUpGame(const std::string& grid, const std::string& extraConfig = "") {
    engine->SetFile("game.cfg", "[data]\nMapTexture=tiles.png\nMapGrid=demo.grid\n" + extraConfig);
    engine->AddTexture("data\\tiles.png", 256, 384);
    engine->SetFile("data\\demo.grid", grid);
  }

  delvora::RecordingEngineRef engine;
};
