// game_fixture.h -- shared set-up of the game's suites: recording engine, game files in memory, grid bytes
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "gcore.h"
#include "gcore_access.h"
#include "gmap.h"
#include "gmaploop.h"
#include "gviewstate.h"
#include "recording_engine.h"

// Bytes of a grid file: 16-bit width and height, little-endian, then the given cell bytes.
inline std::string GridBytes(std::uint32_t width, std::uint32_t height, const std::vector<int>& cells = {}) {
  std::string bytes = {char(width & 0xFF), char(width >> 8), char(height & 0xFF), char(height >> 8)};
  for (int cell : cells) bytes += static_cast<char>(cell);
  return bytes;
}

// One object of a grid file's trailer: x, y, kind byte, and in version 2 its text.
struct TrailerObject {
  int x, y, kind;
  std::string text = {};
};

// The object trailer after a dungeon grid's cells: "DLVO", the version, the 32-bit count (the number of
// objects unless given), then 16-bit x, 16-bit y and the kind byte of each object, and in version 2 a
// 16-bit text length and the text.
inline std::string TrailerBytes(const std::vector<TrailerObject>& objects, int version = 1, long long count = -1) {
  const std::uint32_t n = count < 0 ? static_cast<std::uint32_t>(objects.size()) : static_cast<std::uint32_t>(count);
  std::string bytes = {'D', 'L', 'V', 'O', char(version), char(n & 0xFF), char(n >> 8 & 0xFF), char(n >> 16 & 0xFF),
                       char(n >> 24)};
  for (const TrailerObject& o : objects) {
    bytes += {char(o.x & 0xFF), char(o.x >> 8), char(o.y & 0xFF), char(o.y >> 8), char(o.kind)};
    if (version == 2) bytes += std::string{char(o.text.size() & 0xFF), char(o.text.size() >> 8)} + o.text;
  }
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

// A font whose glyph for character c is the one-texel column c of a 256-texel-wide texture, so the
// text drawn can be read back from the quads' texture coordinates.
inline std::string DecodingFont() {
  std::string text = "[HGEFONT]\nBitmap=decode.png\n";
  char line[64];
  for (int c = 32; c < 127; ++c) {
    std::snprintf(line, sizeof line, "Char=%02X,%d,0,1,8,0,0\n", c, c);
    text += line;
  }
  return text;
}

// Starts core as the program does, as far as its frame loop: the configuration read, the engine
// initiated, the map and the font loaded.
inline void StartCore(GCore& core) {
  GCoreTestAccess::LoadConfig(core);
  ASSERT_TRUE(core.GetHGE()->System_Initiate());
  GCoreTestAccess::LoadResources(core);
}

// Each case runs on a new recording engine, which serves the game its files from memory. Cases that
// need files on disk (watched, renamed, named on the command line) write them under scratch, by
// absolute paths: nothing changes the working directory.
class GameTest : public ::testing::Test {
 protected:
  // The views a game played with a MAP keeps go to scratch, never beside the suite's program.
  void SetUp() override { GSetViewFolder((scratch / "views").string()); }
  void TearDown() override {
    GSetViewFolder("");
    std::filesystem::remove_all(scratch);
  }

  // Writes a file under scratch, made on first use; name may use '/' separators.
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories((scratch / name).parent_path());
    std::ofstream(scratch / name, std::ios::binary) << bytes;
  }

  // The DecodingFont as the game's font, with its 256 x 8 texture.
  void UseDecodingFont() {
    engine->SetFile("data\\font1.fnt", DecodingFont());
    engine->AddTexture("data\\decode.png", 256, 8);
  }

  // A game.cfg naming tiles.png and demo.grid, a 256 x 384 atlas and the given grid.
  void SetUpGame(const std::string& grid, const std::string& extraConfig = "") {
    engine->SetFile("game.cfg", "[data]\nMapTexture=tiles.png\nMapGrid=demo.grid\n" + extraConfig);
    engine->AddTexture("data\\tiles.png", 256, 384);
    engine->SetFile("data\\demo.grid", grid);
  }

  delvora::RecordingEngineRef engine;
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / [] {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return "delvora-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
  }();
};

// A game running on a 100 x 100 map (or the grid a derived fixture sets before SetUp) with an 800 x 600
// screen: configuration read, engine initiated, map and font loaded, ready for frame updates and drawing.
class RunningGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetUpGame(grid);
    core = std::make_unique<GCore>();
    StartCore(*core);
  }
  void TearDown() override {
    core.reset();
    GameTest::TearDown();
  }

  float X() { return GCoreTestAccess::CenterX(*core); }
  float Y() { return GCoreTestAccess::CenterY(*core); }

  std::string grid = PatternGrid(100, 100);
  std::unique_ptr<GCore> core;
};
