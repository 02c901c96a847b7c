// gridwright_memory_bench.cpp -- gridwright's peak memory: --all-errors on ten million errors against the
// default mode on the same description, and the memory each segment costs while the rows wait to be drawn
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr long kErrors = 10'000'000;
constexpr double kErrorMemoryTarget = 100.0 * 1024;  // KiB that --all-errors may add
constexpr long kSegments = 5'000'000;
constexpr double kBytesPerSegment = 40.0;  // what the README promises

// Peak resident memory (KiB) of gridwright run with the arguments; the grid goes to a file in dir.
long peakOf(std::vector<std::string> arguments) {
  std::vector<char*> argv{const_cast<char*>(GRIDWRIGHT_PROGRAM)};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0x1 /* O_WRONLY */, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, GRIDWRIGHT_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  return usage.ru_maxrss;
}

void writeLines(const fs::path& path, const char* first, long count, const std::string& (*line)(long)) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(first, f);
  for (long i = 0; i < count; ++i) std::fputs(line(i).c_str(), f);
  std::fclose(f);
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("bench_gridwright_memory_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string grid = (dir / "out.grid").string();
  int status = 0;

  // Every line a segment in a wrong direction: the default mode stops at the first.
  const fs::path errors = dir / "errors.txt";
  writeLines(errors, "8 6\n", kErrors, [](long) -> const std::string& {
    static const std::string line = "0 0 3 1\n";
    return line;
  });
  const long defaultKiB = peakOf({errors.string(), grid});
  const long allKiB = peakOf({"--all-errors", errors.string(), grid});
  const double errorRatio = double(allKiB - defaultKiB) / kErrorMemoryTarget;
  std::printf("--all-errors on %ld errors: peak %.1f MiB against %.1f MiB by default; %.1f MiB more, ratio %.3f "
              "of the 100 MiB allowed (target at most 1)\n",
              kErrors, allKiB / 1024.0, defaultKiB / 1024.0, (allKiB - defaultKiB) / 1024.0, errorRatio);
  if (!(errorRatio <= 1.0)) status = 1;

  // One straight segment a line, against the same grid with a single one: what the segments add.
  const fs::path many = dir / "segments.txt", one = dir / "one.txt";
  writeLines(many, "4 60000\n", kSegments, [](long i) -> const std::string& {
    static std::string line;
    const long y = i % 60000;
    line = "0 " + std::to_string(y) + " 3 " + std::to_string(y) + "\n";
    return line;
  });
  writeLines(one, "4 60000\n", 1, [](long) -> const std::string& {
    static const std::string line = "0 0 3 0\n";
    return line;
  });
  const long manyKiB = peakOf({many.string(), grid});
  const long oneKiB = peakOf({one.string(), grid});
  const double perSegment = double(manyKiB - oneKiB) * 1024 / kSegments;
  std::printf("%ld segments: peak %.1f MiB against %.1f MiB for one; %.1f bytes a segment, ratio %.2f of the %.0f "
              "the README gives (target at most 1)\n",
              kSegments, manyKiB / 1024.0, oneKiB / 1024.0, perSegment, perSegment / kBytesPerSegment,
              kBytesPerSegment);
  if (!(perSegment <= kBytesPerSegment)) status = 1;
  fs::remove_all(dir);
  return status;
}
