// mapreload_bench.cpp -- a reload of an edited description against compiling to a file and loading it, and
// the frame loop's cost with the played file watched against without
//
// (a) A dense 2048 x 2048 description: compiled in memory and swapped into the drawn map, as the game
// does on a change, against the two steps a map maker took before (gridwright's compiler writing the
// grid file, then GMap::LoadGrid of that file). Target: at most 1.0.
// (b) One frame update and draw with the played file watched against the same game without a watch.
// Target: at most 1.02.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "compiler.h"
#include "dense_description.h"
#include "gcore.h"
#include "gcore_access.h"
#include "gmap.h"
#include "gmapsource.h"
#include "frame_timing.h"
#include "recording_engine.h"

namespace {

void Report(const char* what, const char* measured, double time, const char* baseline, double base, double target) {
  const double ratio = time / base;
  std::printf("%s\n  %-40s %10.4f ms\n  %-40s %10.4f ms\n  ratio %.3f (target <= %.2f) %s\n", what, measured,
              time * 1e3, baseline, base * 1e3, ratio, target, ratio <= target ? "ok" : "ABOVE TARGET");
}

void BenchReload(const std::filesystem::path& dir) {
  const std::string description = (dir / "dense.txt").string(), grid = (dir / "dense.grid").string();
  WriteDenseDescription(description, 2048);
  const GMapSource source = GMapSource::Argument("dense.txt", description);
  GMap drawn, swappedOut;
  std::uint64_t sink = 0;
  double inMemory = 1e30, twoSteps = 1e30;
  for (int round = 0; round < 5; ++round) {
    twoSteps = std::min(twoSteps, Fastest(1, [&] {
                          std::FILE* input = std::fopen(description.c_str(), "r");
                          std::FILE* output = std::fopen(grid.c_str(), "wb");
                          std::string message;
                          sink += gridwright::compileGrid(input, output, description.c_str(), grid.c_str(), message);
                          std::fclose(input);
                          std::fclose(output);
                          drawn.LoadGrid(grid);
                        }));
    // The grid swapped out is loaded into by the next reload, as the game's map loop does.
    inMemory = std::min(inMemory, Fastest(1, [&] {
                          source.Load(swappedOut, nullptr);
                          drawn.SwapGrid(swappedOut);
                        }));
    sink += drawn.GetTile(2047, 2047);
  }
  Report("(a) reload of a dense 2048 x 2048 description", "compile in memory and swap", inMemory,
         "gridwright to a file, then LoadGrid", twoSteps, 1.0);
  if (sink == 0xFFFFFFFF) std::puts("");
}

// Frames on the 200 x 200 map at grid with Right held; the game's own loading of it named on the
// command line when watched, else the map and font put in by hand so that nothing watches the file.
double FrameTime(delvora::RecordingEngine& engine, const std::string& grid, bool watched, int frames) {
  GCore core;
  if (watched) {
    core.PlayMap("map.grid", grid);
    GCoreTestAccess::LoadConfig(core);
    core.GetHGE()->System_Initiate();
    GCoreTestAccess::LoadResources(core);
  } else {
    StartGame(core).LoadGrid(grid);
  }
  return FrameSeconds(engine, frames, 1);
}

void BenchWatching(const std::filesystem::path& dir) {
  delvora::RecordingEngineRef engine;
  ServeGame(*engine);
  const std::string grid = (dir / "map.grid").string();
  {
    std::ofstream out(grid, std::ios::binary);
    const char header[4] = {char(200), 0, char(200), 0};
    out.write(header, 4);
    out << std::string(200 * 200, '\1');
  }
  constexpr int kFrames = 5000;
  double on = 1e30, off = 1e30;
  for (int round = 0; round < 7; ++round) {
    off = std::min(off, FrameTime(*engine, grid, false, kFrames));
    on = std::min(on, FrameTime(*engine, grid, true, kFrames));
  }
  Report("(b) one frame update and draw", "the played file watched", on, "no watch", off, 1.02);
}

}  // namespace

int main() {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("delvora-reload-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  BenchReload(dir);
  BenchWatching(dir);
  std::filesystem::remove_all(dir);
  return 0;
}
