// gridwright_bench.cpp -- times gridwright on a 16384 x 16384 map dense with crossing passages, against a
// baseline that only reads the same description and writes a file of the same size, and reports its peak
// memory; then the same passages on an 8192 x 8192 map compiled as a dungeon against compiled classically;
// then --check of a 2048 x 2048 dungeon with 16 doors against its compile, and of the demo
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned kSide = 16384;
constexpr int kRounds = 3;
constexpr double kTargetRatio = 3.0;
constexpr double kTargetMemory = 1.25;  // peak memory per cell, in bytes
constexpr unsigned kDungeonSide = 8192;
constexpr double kTargetDungeonRatio = 1.5;
constexpr unsigned kCheckSide = 2048;
constexpr int kCheckDoors = 16;
constexpr double kTargetCheckRatio = 5.0;
constexpr double kTargetDemoSeconds = 0.016;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Zigzag diagonal bands first (quarters may only go into empty cells), then horizontal and vertical
// passages across the whole map that cross them and one another; side x side cells, marked as a dungeon
// when asked.
void writeDescription(const fs::path& path, size_t& polylines, unsigned side = kSide, bool dungeon = false) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "%u %u%s\n", side, side, dungeon ? " dungeon" : "");
  const unsigned band = 64, width = 2 * band;
  polylines = 0;
  for (unsigned top = 0, i = 0; top + band < side; top += band + 32, ++i, ++polylines) {
    std::vector<unsigned> xs;
    for (unsigned x = 0; x + width < side; x += width) xs.push_back(x);
    if (i % 2) std::reverse(xs.begin(), xs.end());  // every other band is drawn right to left
    for (size_t k = 0; k < xs.size(); ++k) std::fprintf(f, "%u %u ", xs[k], top + ((xs[k] / width) % 2) * band);
    std::fputc('\n', f);
  }
  for (unsigned y = 5; y < side; y += 12, ++polylines)
    std::fprintf(f, "0 %u %u %u %u %u %u %u %u %u\n", y, side / 4, y, side / 2, y, 3 * side / 4, y, side - 1, y);
  for (unsigned x = 7; x < side; x += 12, ++polylines) std::fprintf(f, "%u 0 %u %u %u %u\n", x, x, side / 2, x, side - 1);
  std::fclose(f);
}

// Reads the description line by line and writes a grid-sized file of zeros.
double runBaseline(const fs::path& description, const fs::path& output) {
  auto start = std::chrono::steady_clock::now();
  std::FILE* in = std::fopen(description.c_str(), "r");
  char lineBuf[2049];
  size_t characters = 0;
  while (std::fgets(lineBuf, sizeof lineBuf, in)) characters += std::char_traits<char>::length(lineBuf);
  std::fclose(in);
  std::FILE* out = std::fopen(output.c_str(), "wb");
  std::vector<char> block(1 << 20, char(characters & 0));
  size_t left = 4 + size_t(kSide) * kSide;
  while (left > 0) {
    size_t chunk = std::min(left, block.size());
    std::fwrite(block.data(), 1, chunk, out);
    left -= chunk;
  }
  std::fclose(out);
  return secondsSince(start);
}

// Reads the description and writes the cells of a whole grid held in memory.
void writeHeldGrid(const fs::path& description, const fs::path& output) {
  std::FILE* in = std::fopen(description.c_str(), "r");
  char lineBuf[2049];
  while (std::fgets(lineBuf, sizeof lineBuf, in)) {
  }
  std::fclose(in);
  std::vector<char> cells(4 + size_t(kSide) * kSide);
  std::FILE* out = std::fopen(output.c_str(), "wb");
  std::fwrite(cells.data(), 1, cells.size(), out);
  std::fclose(out);
}

// For reference only: the same description read, then the cells held in memory and written in one piece,
// which every compiler of a whole grid has to do at least. Runs in a child process: the peak memory
// of gridwright, started later from this process, must not include the grid held here.
double runHeldGrid(const fs::path& description, const fs::path& output) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    writeHeldGrid(description, output);
    _exit(0);
  }
  int wstatus = 0;
  if (pid > 0) waitpid(pid, &wstatus, 0);
  return secondsSince(start);
}

struct ChildRun {
  double seconds = 0;
  long peakKiB = 0;
  int status = -1;
};

// gridwright on a description: compiled into output, or with output empty, its play checked (--check,
// the summary line to /dev/null).
ChildRun runGridwright(const fs::path& description, const fs::path& output) {
  std::string in = description.string(), out = output.string(), check = "--check";
  char* compileArgs[] = {const_cast<char*>(GRIDWRIGHT_PROGRAM), in.data(), out.data(), nullptr};
  char* checkArgs[] = {const_cast<char*>(GRIDWRIGHT_PROGRAM), check.data(), in.data(), nullptr};
  char** argv = out.empty() ? checkArgs : compileArgs;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ChildRun run;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, GRIDWRIGHT_PROGRAM, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int wstatus = 0;
  struct rusage usage {};
  wait4(pid, &wstatus, 0, &usage);
  run.seconds = secondsSince(start);
  run.peakKiB = usage.ru_maxrss;
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}

// The same passages compiled as a dungeon and classically, best of kRounds each; true when both compile.
bool runDungeonCase(const fs::path& dir) {
  size_t polylines = 0;
  writeDescription(dir / "classic.txt", polylines, kDungeonSide, false);
  writeDescription(dir / "dungeon.txt", polylines, kDungeonSide, true);
  const size_t cells = size_t(kDungeonSide) * kDungeonSide;
  double classic = 1e30, dungeon = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    ChildRun plain = runGridwright(dir / "classic.txt", dir / "classic.grid");
    ChildRun marked = runGridwright(dir / "dungeon.txt", dir / "dungeon.grid");
    bool complete = plain.status == 0 && marked.status == 0 && fs::file_size(dir / "classic.grid") == 4 + cells &&
                    fs::file_size(dir / "dungeon.grid") > 4 + cells;
    if (!complete) {
      std::fprintf(stderr, "bench_gridwright: the dungeon case failed (status %d and %d)\n", plain.status, marked.status);
      return false;
    }
    classic = std::min(classic, plain.seconds);
    dungeon = std::min(dungeon, marked.seconds);
  }
  const double ratio = dungeon / classic;
  std::printf("dungeon map %u x %u, %zu polylines: classic %.3f s, dungeon %.3f s   (best of %d)\n", kDungeonSide,
              kDungeonSide, polylines, classic, dungeon, kRounds);
  std::printf("dungeon ratio %.2f   (target <= %.2f: %s)\n", ratio, kTargetDungeonRatio,
              ratio <= kTargetDungeonRatio ? "met" : "MISSED");
  return true;
}

// A kCheckSide-square dungeon of kCheckDoors + 1 bands, each of long corridors across the map, joined only
// by a spine down the middle with a door between bands and, in each band, the key to the next door; the
// start at the top, the exit at the bottom.
void writeCheckDescription(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  const unsigned side = kCheckSide, bands = kCheckDoors + 1, band = side / bands, spine = side / 2;
  std::fprintf(f, "%u %u dungeon\n", side, side);
  std::fprintf(f, "%u 0 %u %u\n", spine, spine, bands * band - 1);
  unsigned last = 0;
  for (unsigned b = 0; b < bands; ++b) {
    for (unsigned y = b * band + 4; y + 6 < (b + 1) * band; y += 8) std::fprintf(f, "0 %u %u %u\n", y, side - 1, last = y);
    std::fprintf(f, "key %u %u\n", 100 + 7 * b, b * band + 4);
    if (b + 1 < bands) std::fprintf(f, "door %u %u\n", spine, (b + 1) * band - 1);
  }
  std::fprintf(f, "start %u 4\nexit %u %u\n", spine, side - 48, last);
  std::fclose(f);
}

// --check of the banded dungeon against its compile, and of the demo alone; true when both pass.
bool runCheckCase(const fs::path& dir) {
  writeCheckDescription(dir / "bands.txt");
  double compile = 1e30, check = 1e30, demo = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    const ChildRun plain = runGridwright(dir / "bands.txt", dir / "bands.grid");
    const ChildRun checked = runGridwright(dir / "bands.txt", "");
    const ChildRun demoRun = runGridwright(DEMO_DESCRIPTION, "");
    if (plain.status != 0 || checked.status != 0 || demoRun.status != 0) {
      std::fprintf(stderr, "bench_gridwright: the check case failed (status %d, %d and %d)\n", plain.status,
                   checked.status, demoRun.status);
      return false;
    }
    compile = std::min(compile, plain.seconds);
    check = std::min(check, checked.seconds);
    demo = std::min(demo, demoRun.seconds);
  }
  const double ratio = check / compile;
  std::printf("check of a %u x %u dungeon, %d doors and %d keys: compile %.3f s, --check %.3f s   (best of %d)\n",
              kCheckSide, kCheckSide, kCheckDoors, kCheckDoors + 1, compile, check, kRounds);
  std::printf("check ratio %.2f   (target <= %.2f: %s)\n", ratio, kTargetCheckRatio,
              ratio <= kTargetCheckRatio ? "met" : "MISSED");
  std::printf("demo --check %.1f ms, the program's start included   (target <= %.0f ms: %s)\n", demo * 1000,
              kTargetDemoSeconds * 1000, demo <= kTargetDemoSeconds ? "met" : "MISSED");
  return true;
}

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("bench_gridwright_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path description = dir / "dense.txt";
  size_t polylines = 0;
  writeDescription(description, polylines);
  double cells = double(kSide) * kSide;
  std::printf("map %u x %u (%.0f cells), %zu polylines, description %.1f KiB\n", kSide, kSide, cells, polylines,
              double(fs::file_size(description)) / 1024);

  double baseline = 1e30, held = 1e30, compile = 1e30;
  long peakKiB = 0;
  for (int round = 0; round < kRounds; ++round) {
    baseline = std::min(baseline, runBaseline(description, dir / "baseline.grid"));
    fs::remove(dir / "baseline.grid");
    held = std::min(held, runHeldGrid(description, dir / "held.grid"));
    fs::remove(dir / "held.grid");
    ChildRun run = runGridwright(description, dir / "dense.grid");
    bool complete = run.status == 0 && fs::file_size(dir / "dense.grid") == 4 + size_t(cells);
    fs::remove(dir / "dense.grid");
    if (!complete) {
      std::fprintf(stderr, "bench_gridwright: gridwright failed (status %d)\n", run.status);
      fs::remove_all(dir);
      return 1;
    }
    compile = std::min(compile, run.seconds);
    peakKiB = std::max(peakKiB, run.peakKiB);
  }
  fs::create_directories(dir);
  const bool dungeonDone = runDungeonCase(dir) && runCheckCase(dir);
  fs::remove_all(dir);
  if (!dungeonDone) return 1;

  double ratio = compile / baseline, memory = double(peakKiB) * 1024 / cells;
  std::printf("baseline (read description, write %.0f MiB): %.3f s   (best of %d)\n", cells / (1 << 20), baseline,
              kRounds);
  std::printf("gridwright:                                %.3f s   (best of %d)\n", compile, kRounds);
  std::printf("reference (read description, write a grid held in memory): %.3f s   (ratio %.2f)\n", held,
              compile / held);
  std::printf("ratio %.2f   (target <= %.2f: %s)\n", ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED");
  std::printf("peak memory %.1f MiB = %.3f bytes per cell   (target <= %.2f: %s)\n", double(peakKiB) / 1024, memory,
              kTargetMemory, memory <= kTargetMemory ? "met" : "MISSED");
  return 0;
}
