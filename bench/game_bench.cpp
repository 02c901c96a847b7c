// game_bench.cpp -- grid loading against a plain read, and a frame's cost on a small against a huge map
//
// Each measurement is compared with a baseline taken in the same run, so the ratios hold on a busy
// machine: (a) loading a 16384 x 16384 grid file through the engine against reading it on one thread
// into a plainly allocated array of as many 8-byte cells; (b) one frame update and draw on a 100 x 100
// map against the same on 16384 x 16384; (c) the memory that loading an 8192 x 8192 grid takes at its
// peak against its cell array; (objects) one frame on a map with 10,000 dungeon objects against the same map
// without; (explore) a frame walking a 4096 x 4096 dungeon in explore mode, fog drawn, against camera mode;
// (zoom) a frame zoomed out to the whole of the 16384 x 16384 map against one at 64 pixels a cell; (overlay) a
// frame with the map maker's overlay against the plain frame.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "gcore.h"
#include "gcore_access.h"
#include "gdungeonobject.h"
#include "gexception.h"
#include "gmakerview.h"
#include "gmap.h"
#include "gobject.h"
#include "goverview.h"
#include "gzoom.h"
#include "frame_timing.h"
#include "peak_memory.h"
#include "recording_engine.h"

namespace {

// A grid file's bytes; without cells, only its header.
std::string GridBytes(std::uint32_t width, std::uint32_t height, bool withCells) {
  std::string bytes = {char(width & 0xFF), char(width >> 8), char(height & 0xFF), char(height >> 8)};
  if (!withCells) return bytes;
  bytes.reserve(4 + static_cast<std::size_t>(width) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) bytes += static_cast<char>((x * 7 + y) % 24);
  }
  return bytes;
}

void WriteGrid(const std::string& path, std::uint32_t width, std::uint32_t height) {
  const std::string bytes = GridBytes(width, height, true);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What any loader must do at least: read the file in blocks and fill an array of 8-byte cells.
std::uint64_t ReadByHand(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  unsigned char header[4];
  if (!file || std::fread(header, 1, 4, file) != 4) std::abort();
  const std::size_t count = static_cast<std::size_t>(header[0] | header[1] << 8) * (header[2] | header[3] << 8);
  GCell* cells = static_cast<GCell*>(std::calloc(count, sizeof(GCell)));
  static unsigned char block[64 * 1024];
  std::size_t done = 0;
  while (done < count) {
    const std::size_t got = std::fread(block, 1, std::min(count - done, sizeof block), file);
    if (got == 0) std::abort();
    for (std::size_t i = 0; i < got; ++i) cells[done + i].tile = block[i];
    done += got;
  }
  std::fclose(file);
  const std::uint64_t check = cells[count - 1].tile;
  std::free(cells);
  return check;
}

void Report(const char* what, const char* measured, double time, const char* baseline, double base,
            double target) {
  const double ratio = time / base;
  std::printf("%s\n  %-34s %10.3f ms\n  %-34s %10.3f ms\n  ratio %.3f (target <= %.2f) %s\n", what, measured,
              time * 1e3, baseline, base * 1e3, ratio, target, ratio <= target ? "ok" : "ABOVE TARGET");
}

void BenchLoad(const std::string& path) {
  delvora::RecordingEngineRef engine;
  std::uint64_t sink = ReadByHand(path);  // warms the page cache for both
  double load = 1e30;
  double base = 1e30;
  for (int round = 0; round < 3; ++round) {
    base = std::min(base, Fastest(1, [&] { sink += ReadByHand(path); }));
    load = std::min(load, Fastest(1, [&] {
                      GMap map;
                      map.LoadGrid(path);
                      sink += map.GetTile(map.GetWidth() - 1, map.GetHeight() - 1);
                    }));
  }
  Report("(a) loading a 16384 x 16384 grid", "GMap::LoadGrid", load, "one thread, calloc'd 8-byte cells", base,
         0.35);
  if (sink == 0xFFFFFFFF) std::puts("");
}

// Loads the grid in a child process and compares what the load added at its peak with the cell array it
// had to make.
void BenchLoadMemory(const std::string& path) {
  const double added = PeakAddedKiB([&] {
    delvora::RecordingEngineRef engine;
    GMap map;
    map.LoadGrid(path);
    return map.GetWidth() == 8192;
  });
  const double ratio = added / (8192.0 * 8192.0 * sizeof(GCell) / 1024);
  std::printf("(c) peak memory loading an 8192 x 8192 grid\n  ratio to its cell array %.3f (target <= 1.15) %s\n",
              ratio, ratio <= 1.15 ? "ok" : "ABOVE TARGET");
}

// How the frames of FrameTime are drawn.
struct FrameView {
  bool wholeMap = false;  // zoomed out until the whole map fits, drawn from its overview picture
  bool overlay = false;   // the overlay shown, the pointer over the map
};

// Frames on a map of width x height with the Right key held: update and draw as the engine's loop
// calls them, text lines included. A huge grid is given by its header alone: the loader keeps its
// size with zeroed cells, which is all drawing needs, and only the visible cells are touched.

double FrameTime(delvora::RecordingEngine& engine, std::uint32_t width, std::uint32_t height, int frames,
                 const std::string& trailer = "", FrameView view = {}) {
  engine.SetFile("data\\map.grid", GridBytes(width, height, width * height <= 1024 * 1024) + trailer);
  GCore core;
  GMap& map = StartGame(core);
  try {
    map.LoadGrid("data\\map.grid");
  } catch (const GException&) {
  }
  map.PlaceObjects();
  GMakerView& maker = GCoreTestAccess::View(core);
  maker.ShowOverlay(view.overlay);
  if (view.wholeMap) {
    maker.Overview().Take(GMakeOverview(map, 4096));
    const int deepest = GZoom::DeepestLevel(width, height, 800, 600);
    maker.Zoom().SetLevel(deepest, deepest);
  }
  const double seconds = FrameSeconds(engine, frames, 5);
  DestroyAllObjects();
  return seconds;
}

// The trailer of count objects of every kind, spread over a width x height grid by a fixed stride.
std::string ObjectTrailer(std::uint32_t width, std::uint32_t height, std::uint32_t count) {
  std::string bytes = {'D', 'L', 'V', 'O', 1, char(count & 0xFF), char(count >> 8 & 0xFF), char(count >> 16 & 0xFF),
                       char(count >> 24)};
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t cell = (static_cast<std::uint64_t>(i) * 104729) % (static_cast<std::uint64_t>(width) * height);
    const std::uint32_t x = static_cast<std::uint32_t>(cell % width), y = static_cast<std::uint32_t>(cell / width);
    bytes += {char(x & 0xFF), char(x >> 8), char(y & 0xFF), char(y >> 8), char(i % 6)};
  }
  return bytes;
}

// Serves the game a font of 8 x 16 glyphs for every printable character, on a 1024 x 16 texture.
void ServeBenchFont(delvora::RecordingEngine& engine) {
  std::string font = "[HGEFONT]\nBitmap=font.png\n";
  char line[64];
  for (int c = 32; c < 127; ++c) {
    std::snprintf(line, sizeof line, "Char=%02X,%d,0,8,16,0,1\n", c, c * 8);
    font += line;
  }
  engine.SetFile("data\\font1.fnt", font);
  engine.AddTexture("data\\font.png", 1024, 16);
}

void BenchFrame() {
  delvora::RecordingEngineRef engine;
  ServeGame(*engine);
  ServeBenchFont(*engine);
  constexpr int kFrames = 5000;
  double small = 1e30;
  double huge = 1e30;
  for (int round = 0; round < 3; ++round) {
    small = std::min(small, FrameTime(*engine, 100, 100, kFrames));
    huge = std::min(huge, FrameTime(*engine, 16384, 16384, kFrames));
  }
  Report("(b) one frame update and draw", "16384 x 16384 map", huge, "100 x 100 map", small, 1.2);

  // Only the objects of the cells on the screen are drawn, found through the cells drawn anyway.
  double none = 1e30;
  double many = 1e30;
  const std::string objects = ObjectTrailer(1024, 1024, 10000);
  for (int round = 0; round < 3; ++round) {
    none = std::min(none, FrameTime(*engine, 1024, 1024, kFrames));
    many = std::min(many, FrameTime(*engine, 1024, 1024, kFrames, objects));
  }
  Report("(objects) one frame on a 1024 x 1024 dungeon map", "10,000 objects", many, "no objects", none, 1.1);

  // The three alternate, so that a busy moment of the machine falls on all of them alike.
  double whole = 1e30, plain = 1e30, overlay = 1e30;
  for (int round = 0; round < 5; ++round) {
    plain = std::min(plain, FrameTime(*engine, 16384, 16384, kFrames));
    whole = std::min(whole, FrameTime(*engine, 16384, 16384, kFrames, "", {.wholeMap = true}));
    overlay = std::min(overlay, FrameTime(*engine, 16384, 16384, kFrames, "", {.overlay = true}));
  }
  Report("(zoom) a frame of the whole 16384 x 16384 map", "zoomed out to the whole map", whole, "at 64 pixels a cell",
         plain, 1.5);
  Report("(overlay) a frame with the maker's overlay", "overlay shown", overlay, "plain frame", plain, 1.2);
}

// Passages cross every this many cells: 15 x 15 blocks of rock between, as in a dungeon of corridors.
constexpr std::uint32_t kLatticeStep = 16;

// A dungeon of side x side cells whose passages cross every kLatticeStep cells.
std::string LatticeBytes(std::uint32_t side) {
  std::string bytes = GridBytes(side, side, false);
  bytes.reserve(4 + static_cast<std::size_t>(side) * side);
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      const bool across = y % kLatticeStep == 0, down = x % kLatticeStep == 0;
      bytes += static_cast<char>(across && down ? 11 : across ? 1 : down ? 2 : 0);
    }
  }
  return bytes;
}

// Frames on the dungeon with the Right key held: in explore mode the explorer walks (8 cells a second)
// from the start near the left edge, the fog clearing as it goes; in camera mode the camera scrolls.
double DungeonFrameTime(delvora::RecordingEngine& engine, bool explore, int frames, int runs) {
  GCore core;
  GMap& map = StartGame(core);
  map.LoadGrid("data\\dungeon.grid");
  const std::uint32_t row = map.GetHeight() / 2, column = kLatticeStep * 8;
  auto* start = new GDungeonObject(column, row, dungeon::ObjectKind::Start);
  RegisterObject(start);
  map.AddObject(column, row, start);
  if (explore) {
    engine.SetFrameState({.keys = {HGEK_ENTER}});
    GCore::FrameFunc();
    engine.SetFrameState({});
    GCore::FrameFunc();
  }
  const double seconds = FrameSeconds(engine, frames, runs);
  DestroyAllObjects();
  return seconds;
}

void BenchExplore() {
  delvora::RecordingEngineRef engine;
  ServeGame(*engine, "dungeon.grid", 512);
  ServeBenchFont(*engine);
  engine->SetFile("data\\dungeon.grid", LatticeBytes(4096));
  // A frame takes microseconds and a busy machine interrupts long runs: many short runs, the two modes
  // in turn, each from a new game, the fastest counting.
  constexpr int kFrames = 500;
  constexpr int kRuns = 3;
  double camera = 1e30;
  double explore = 1e30;
  for (int round = 0; round < 12; ++round) {
    camera = std::min(camera, DungeonFrameTime(*engine, false, kFrames, kRuns));
    explore = std::min(explore, DungeonFrameTime(*engine, true, kFrames, kRuns));
  }
  Report("(explore) one frame on a 4096 x 4096 dungeon", "explore mode, fog drawn", explore, "camera mode", camera,
         1.2);
}

}  // namespace

// With the argument "frames", only the frame benchmarks run.
int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "frames") {
    BenchFrame();
    return 0;
  }
  const auto temp = std::filesystem::temp_directory_path() / ("delvora-bench-" + std::to_string(::getpid()));
  const std::string big = temp.string() + "-16k.grid", grid = temp.string() + ".grid";
  WriteGrid(big, 16384, 16384);
  BenchLoad(big);
  std::filesystem::remove(big);
  BenchFrame();
  BenchExplore();
  WriteGrid(grid, 8192, 8192);
  BenchLoadMemory(grid);
  std::filesystem::remove(grid);
  return 0;
}
