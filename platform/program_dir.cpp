// program_dir.cpp -- the running program's directory, looked up once
#include "program_dir.h"

#include <unistd.h>

#include <climits>

#include "layout.h"

namespace delvora {

const std::string& ProgramDirectory() {
  // Runs on the first call only; later calls return the same string.
  static const std::string dir = [] {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string("./");
    const std::string exe(buf, static_cast<size_t>(n));
    // Keeps the slash: "/opt/game/run" has its last one at 9, so 10 characters remain,
    // "/opt/game/".
    return exe.substr(0, exe.rfind('/') + 1);
  }();
  return dir;
}

std::string ProgramPath(std::string_view name) { return GameFilePath(name, GameFile::kData); }

}  // namespace delvora
