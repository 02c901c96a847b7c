// play_bench.cpp -- playing a description: its peak memory against its cells, and an edit's way to the screen
//
// (b) The peak memory of playing an 8192 x 8192 description (compiled into the map, as the game plays a
// description named on its command line), against what cannot be done without: its 8-byte cells and
// the description's bytes. Target: at most 1.1.
// (b2) The same description played in the game and edited 5 times (each edit reloaded and shown): the
// memory the game holds then against its cells and the description's bytes. Target: at most 1.1.
// (c) From the save of an edited 2048 x 2048 description (written and closed, as an editor saves) to the
// end of the first frame that draws the edited map, with the game's frames paced at 60 per second on the
// recording engine and the file on disk. A time, not a ratio: no baseline fits. Target: median at most
// 50 ms, which holds up to one frame's wait (16.7 ms) and the compile, shown apart.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "dense_description.h"
#include "frame_timing.h"
#include "gcore.h"
#include "gcore_access.h"
#include "gmap.h"
#include "gmapsource.h"
#include "peak_memory.h"
#include "recording_engine.h"
#include "save_to_screen.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void BenchMemory(const fs::path& dir) {
  constexpr int kSide = 8192;
  const fs::path description = dir / "dense8k.txt";
  WriteDenseDescription(description, kSide);
  const double cellsKiB = double(kSide) * kSide * sizeof(GCell) / 1024;
  const double descriptionKiB = double(fs::file_size(description)) / 1024;
  const double added = PeakAddedKiB([&] {
    delvora::RecordingEngineRef engine;
    GMap map;
    GMapSource::Argument("dense8k.txt", description.string()).Load(map, nullptr);
    return map.GetWidth() == kSide;
  });
  const double ratio = added / (cellsKiB + descriptionKiB);
  std::printf("(b) peak memory playing an 8192 x 8192 description\n  %-40s %10.1f MiB\n  %-40s %10.1f MiB\n"
              "  ratio %.3f (target <= 1.10) %s\n",
              "added at the peak of the load", added / 1024, "its cells and the description",
              (cellsKiB + descriptionKiB) / 1024, ratio, ratio <= 1.1 ? "ok" : "ABOVE TARGET");
}

// Resident memory the game holds after edits, in a child process of its own, in KiB.
double HeldAfterEditsKiB(const fs::path& description, const std::string (&versions)[2], int edits) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    const long before = StatusKiB("VmRSS");
    double held = -1;
    TimeSavesToScreen(description, versions, edits, false, [&] {
      // The grid swapped out last is given back on a thread of its own.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      held = double(StatusKiB("VmRSS") - before);
    });
    if (::write(pipeFds[1], &held, sizeof held) != sizeof held) ::_exit(1);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  double held = -1;
  const bool got = ::read(pipeFds[0], &held, sizeof held) == sizeof held;
  ::close(pipeFds[0]);
  ::waitpid(child, nullptr, 0);
  if (!got) std::abort();
  return held;
}

void BenchMemoryAfterEdits(const fs::path& dir) {
  constexpr int kSide = 8192, kEdits = 5;
  const fs::path description = dir / "edited8k.txt";
  std::string versions[2];
  for (int v = 0; v < 2; ++v) {
    WriteDenseDescription(description, kSide, v);
    std::ifstream in(description, std::ios::binary);
    versions[v].assign(std::istreambuf_iterator<char>(in), {});
  }
  const double cellsKiB = double(kSide) * kSide * sizeof(GCell) / 1024;
  const double descriptionKiB = double(versions[0].size()) / 1024;
  const double held = HeldAfterEditsKiB(description, versions, kEdits);
  const double ratio = held / (cellsKiB + descriptionKiB);
  std::printf("(b2) memory held playing an 8192 x 8192 description after %d edits\n  %-40s %10.1f MiB\n"
              "  %-40s %10.1f MiB\n  ratio %.3f (target <= 1.10) %s\n",
              kEdits, "held after the edits", held / 1024, "its cells and the description",
              (cellsKiB + descriptionKiB) / 1024, ratio, ratio <= 1.1 ? "ok" : "ABOVE TARGET");
}

void BenchSaveToScreen(const fs::path& dir) {
  constexpr int kSide = 2048, kSaves = 15;
  const fs::path description = dir / "edit.txt", versions[2] = {dir / "v0.txt", dir / "v1.txt"};
  for (int v = 0; v < 2; ++v) WriteDenseDescription(versions[v], kSide, v);
  std::string bytes[2];
  for (int v = 0; v < 2; ++v) {
    std::ifstream in(versions[v], std::ios::binary);
    bytes[v].assign(std::istreambuf_iterator<char>(in), {});
  }
  const SaveTimes times = TimeSavesToScreen(description, bytes, kSaves, false);
  const double median = times.Median();

  GMap spare;
  const GMapSource source = GMapSource::Argument("edit.txt", description.string());
  const double compile = Fastest(5, [&] { source.Load(spare, nullptr); });
  std::printf("(c) save of an edited 2048 x 2048 description to the first frame that draws it, frames at 60/s\n"
              "  median %.1f ms of %d saves (fastest %.1f, slowest %.1f), target <= 50 ms %s\n"
              "  of which up to 16.7 ms waiting for a frame; the compile alone takes %.1f ms\n",
              median * 1e3, kSaves, times.Fastest() * 1e3, times.Slowest() * 1e3, median <= 0.05 ? "ok" : "ABOVE TARGET",
              compile * 1e3);
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("delvora-play-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  BenchMemory(dir);
  BenchMemoryAfterEdits(dir);
  BenchSaveToScreen(dir);
  fs::remove_all(dir);
  return 0;
}
