// mapreload_bench.cpp -- a reload of an edited description against compiling to a file and loading it, and
// the frame loop's cost with the played file watched against without
//
// (a) A dense 2048 x 2048 description: compiled in memory and swapped into the drawn map, as the game
// does on a change, against the two steps a map maker took before (gridwright's compiler writing the
// grid file, then GMap::LoadGrid of that file). Target: at most 1.0.
// (b) One frame update and draw with the played file watched against the same game without a watch.
// Target: at most 1.02.
// (c) From the save of a 2048 x 2048 dungeon description with 100,000 objects to the end of the first frame
// that draws it, against the same with 1,000 objects; medians, frames at 60 per second. Target: at most 2.
// (d) From a 2048 x 2048 description renamed into place to the end of the first frame that draws it, median
// of 20 saves, against the compile alone. Target: at most 20 ms above the compile.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
#include "save_to_screen.h"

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

// A 2048 x 2048 dungeon of passages every 8 cells both ways, with count treasures spread over the
// passages' crossings and lengths; shift moves them along, so that two versions differ.
std::string DungeonWithObjects(int count, int shift) {
  constexpr int kSide = 2048;
  const auto line = [](auto... numbers) { return ((std::to_string(numbers) + " ") + ...) + "\n"; };
  std::string text = std::to_string(kSide) + " " + std::to_string(kSide) + " dungeon\n";
  for (int y = 4; y < kSide; y += 8) text += line(0, y, kSide - 1, y);
  for (int x = 4; x < kSide; x += 8) text += line(x, 0, x, kSide - 1);
  constexpr std::uint64_t kPassageCells = std::uint64_t{kSide / 8} * kSide;
  for (int i = 0; i < count; ++i) {
    const std::uint64_t cell = (static_cast<std::uint64_t>(i) * 104729 + shift) % kPassageCells;
    text += "treasure " + line(cell % kSide, 4 + 8 * (cell / kSide));
  }
  return text;
}

double MedianSaveToScreen(const std::filesystem::path& file, const std::string (&versions)[2], int saves, bool renamed) {
  return TimeSavesToScreen(file, versions, saves, renamed).Median();
}

void BenchObjects(const std::filesystem::path& dir) {
  constexpr int kSaves = 9;
  const std::string few[2] = {DungeonWithObjects(1000, 0), DungeonWithObjects(1000, 1)};
  const std::string many[2] = {DungeonWithObjects(100000, 0), DungeonWithObjects(100000, 1)};
  const double base = MedianSaveToScreen(dir / "few.txt", few, kSaves, false);
  const double time = MedianSaveToScreen(dir / "many.txt", many, kSaves, false);
  Report("(c) save to screen of a 2048 x 2048 dungeon, medians, frames at 60/s", "with 100,000 objects", time,
         "with 1,000 objects", base, 2.0);
}

void BenchRenamedIntoPlace(const std::filesystem::path& dir) {
  constexpr int kSaves = 20;
  const std::filesystem::path description = dir / "renamed.txt";
  std::string versions[2];
  for (int v = 0; v < 2; ++v) {
    WriteDenseDescription(description, 2048, v);
    std::ifstream in(description, std::ios::binary);
    versions[v].assign(std::istreambuf_iterator<char>(in), {});
  }
  const double median = MedianSaveToScreen(description, versions, kSaves, true);
  GMap spare;
  const GMapSource source = GMapSource::Argument("renamed.txt", description.string());
  const double compile = Fastest(5, [&] { source.Load(spare, nullptr); });
  const double above = median - compile;
  std::printf("(d) a 2048 x 2048 description renamed into place to the first frame that draws it, frames at 60/s\n"
              "  median of %d saves %10.1f ms\n  the compile alone %10.1f ms\n"
              "  above the compile %.1f ms (target <= 20 ms) %s\n",
              kSaves, median * 1e3, compile * 1e3, above * 1e3, above <= 0.02 ? "ok" : "ABOVE TARGET");
}

}  // namespace

int main() {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("delvora-reload-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  BenchReload(dir);
  BenchWatching(dir);
  BenchObjects(dir);
  BenchRenamedIntoPlace(dir);
  std::filesystem::remove_all(dir);
  return 0;
}
