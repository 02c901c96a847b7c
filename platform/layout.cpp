// layout.cpp -- where the game's files live: the one place that tells a build tree from an install
#include "layout.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "program_dir.h"

namespace delvora {

namespace {

namespace fs = std::filesystem;

constexpr const char* kGameName = "delvora";
constexpr const char* kConfigFile = "game.cfg";
constexpr const char* kInstallMark = "installed";  // written beside the data by make install

std::string Directory(const fs::path& path) {
  std::string dir = path.lexically_normal().string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// A directory named by the environment. The base directory conventions ignore relative names.
std::string AbsoluteDirectory(const EnvironmentLookup& environment, const char* name) {
  const char* value = environment(name);
  return value && value[0] == '/' ? Directory(value) : std::string();
}

// The game's own directory under $variable, or under HOME/fallback when the variable is unset.
std::string UserDirectory(const EnvironmentLookup& environment, const char* variable, const char* fallback) {
  std::string base = AbsoluteDirectory(environment, variable);
  if (base.empty()) {
    const std::string home = AbsoluteDirectory(environment, "HOME");
    if (home.empty()) return {};
    base = Directory(fs::path(home) / fallback);
  }
  return Directory(fs::path(base) / kGameName);
}

std::string Join(const std::string& dir, std::string_view name) {
  return dir.empty() ? std::string() : Directory(fs::path(dir) / name);
}

bool Exists(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Copies from to a new file to, never over one the user made meanwhile: the copy is written under a
// temporary name and linked to its own name only when whole, which fails if the name is taken.
bool CopyToNewFile(const std::string& from, const std::string& to) {
  std::error_code error;
  const fs::path temporary = to + ".new" + std::to_string(::getpid());
  fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, error);
  bool copied = !error && ::link(temporary.c_str(), to.c_str()) == 0;
  fs::remove(temporary, error);
  return copied || Exists(to);
}

std::string ConfigPath(const Layout& layout, std::string_view name) {
  const std::string shipped = Join(layout.gameDir, name);
  const std::string own = Join(layout.configDir, name);
  if (own.empty()) return shipped;
  if (Exists(own)) return own;
  if (!MakeDirectories(fs::path(own).parent_path(), kUserDirectoryMode)) return shipped;
  return CopyToNewFile(shipped, own) ? own : shipped;
}

std::string LogPath(const Layout& layout, std::string_view name) {
  const std::string path = Join(layout.logDir, name);
  if (layout.installed && !path.empty()) MakeDirectories(fs::path(path).parent_path(), kUserDirectoryMode);
  return path;
}

const char* EnvironmentOrHome(const char* name) {
  const char* value = std::getenv(name);
  if (value || std::string_view(name) != "HOME") return value;
  static const std::string home = [] {
    std::vector<char> buffer(16384);
    passwd entry{}, *found = nullptr;
    if (getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::string();
    return std::string(found->pw_dir ? found->pw_dir : "");
  }();
  return home.empty() ? nullptr : home.c_str();
}

}  // namespace

Layout DecideLayout(const std::string& programDir, const EnvironmentLookup& environment, const FileTest& exists) {
  Layout layout;
  const std::string program = Directory(programDir);
  const std::string shared = Directory(fs::path(program) / "../share" / kGameName);
  layout.installed = exists(Join(shared, kInstallMark));
  if (layout.installed) {
    layout.gameDir = shared;
    layout.configDir = UserDirectory(environment, "XDG_CONFIG_HOME", ".config");
    layout.logDir = layout.stateDir = UserDirectory(environment, "XDG_STATE_HOME", ".local/state");
    layout.screenshotDir = UserDirectory(environment, "XDG_PICTURES_DIR", "Pictures");
    layout.buildGameDir = shared;
    return layout;
  }
  layout.gameDir = layout.configDir = layout.logDir = layout.stateDir = program;
  layout.screenshotDir = "screenshots";
  const std::string runTree = Directory(fs::path(program) / "../run");
  const bool inBuildBin = !exists(Join(program, kConfigFile)) && exists(Join(runTree, kConfigFile));
  layout.buildGameDir = inBuildBin ? runTree : program;
  return layout;
}

const Layout& CurrentLayout() {
  static const Layout layout = DecideLayout(ProgramDirectory(), &EnvironmentOrHome, &Exists);
  return layout;
}

std::string GameFilePath(const Layout& layout, std::string_view given, GameFile kind) {
  std::string name(given);
  std::replace(name.begin(), name.end(), '\\', '/');
  if (!name.empty() && name[0] == '/') return name;
  switch (kind) {
    case GameFile::kConfig: return layout.installed ? ConfigPath(layout, name) : Join(layout.gameDir, name);
    case GameFile::kLog: return LogPath(layout, name);
    case GameFile::kData: break;
  }
  return Join(layout.gameDir, name);
}

std::string GameFilePath(std::string_view name, GameFile kind) { return GameFilePath(CurrentLayout(), name, kind); }

bool MakeDirectories(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  fs::path partial;
  for (const fs::path& part : fs::path(path)) {
    partial /= part;
    // An existing directory may answer EACCES or EROFS rather than EEXIST; only its absence counts.
    if (::mkdir(partial.c_str(), mode) != 0 && !IsDirectory(partial)) return false;
  }
  return IsDirectory(path);
}

}  // namespace delvora
