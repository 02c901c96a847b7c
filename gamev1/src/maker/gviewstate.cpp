// gviewstate.cpp -- a map's kept view as text: its checked reading and writing, its file's name and folder
#include "gviewstate.h"

#include <sys/stat.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

#include "gzoom.h"
#include "layout.h"
#include "output_file.h"

namespace {

constexpr std::string_view kFirstLine = "delvora view 1";
constexpr std::string_view kMapKey = "map=";
// A view file holds a path and a few numbers; anything much larger is not one.
constexpr std::size_t kMostBytes = 64 * 1024;
// The window's drawing area: the engine's smallest window up to its largest screen.
constexpr int kLeastWidth = 320, kLeastHeight = 240, kMostSide = 16384;
// Desktop coordinates as the X protocol carries them.
constexpr int kLeastPlace = -32768, kMostPlace = 32767;

std::string folderSet;

bool Within(int value, int least, int most) { return value >= least && value <= most; }

// The path with its "." and ".." parts folded, as it is hashed and written.
std::string Normal(const std::string& mapPath) { return std::filesystem::path(mapPath).lexically_normal().string(); }

// Exactly N numbers separated by single spaces, each read whole.
template <typename T, std::size_t N>
bool Numbers(std::string_view text, std::array<T, N>& out) {
  for (std::size_t i = 0; i < N; ++i) {
    const bool last = i + 1 == N;
    const std::size_t end = last ? text.size() : text.find(' ');
    if (end == std::string_view::npos) return false;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + end, out[i]);
    if (error != std::errc() || stop != text.data() + end) return false;
    text.remove_prefix(last ? end : end + 1);
  }
  return true;
}

void ReadSize(std::string_view value, GViewState& state) {
  std::array<int, 2> n{};
  if (Numbers(value, n) && Within(n[0], kLeastWidth, kMostSide) && Within(n[1], kLeastHeight, kMostSide))
    state.size = GViewState::Size{n[0], n[1]};
}

void ReadPlace(std::string_view value, GViewState& state) {
  std::array<int, 2> n{};
  if (Numbers(value, n) && Within(n[0], kLeastPlace, kMostPlace) && Within(n[1], kLeastPlace, kMostPlace))
    state.place = GViewState::Place{n[0], n[1]};
}

void ReadCenter(std::string_view value, GViewState& state) {
  std::array<float, 2> n{};
  if (Numbers(value, n) && std::isfinite(n[0]) && std::isfinite(n[1])) state.center = GViewState::Center{n[0], n[1]};
}

void ReadZoom(std::string_view value, GViewState& state) {
  std::array<int, 1> n{};
  if (Numbers(value, n) && Within(n[0], 0, GZoom::kDeepestPossible)) state.zoom = n[0];
}

void ReadOverlay(std::string_view value, GViewState& state) {
  if (value == "on" || value == "off") state.overlay = value == "on";
}

struct Key {
  std::string_view name;
  void (*read)(std::string_view value, GViewState& state);
};
constexpr Key kKeys[] = {
    {"size", ReadSize}, {"place", ReadPlace}, {"center", ReadCenter}, {"zoom", ReadZoom}, {"overlay", ReadOverlay}};

void ReadLine(std::string_view line, GViewState& state) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  for (const Key& key : kKeys)
    if (line.substr(0, equals) == key.name) key.read(line.substr(equals + 1), state);
}

// The map line names the map, however its path is written.
bool SameMap(std::string_view line, const std::string& mapPath) {
  return line.starts_with(kMapKey) && Normal(std::string(line.substr(kMapKey.size()))) == Normal(mapPath);
}

template <typename T>
std::string Text(T value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string Pair(const char* key, auto first, auto second) {
  return std::string(key) + "=" + Text(first) + " " + Text(second) + "\n";
}

bool Refuse(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

}  // namespace

std::string GFormatViewState(const GViewState& state, const std::string& mapPath) {
  std::string text = std::string(kFirstLine) + "\n" + std::string(kMapKey) + Normal(mapPath) + "\n";
  if (state.size) text += Pair("size", state.size->width, state.size->height);
  if (state.place) text += Pair("place", state.place->x, state.place->y);
  if (state.center) text += Pair("center", state.center->x, state.center->y);
  if (state.zoom) text += "zoom=" + Text(*state.zoom) + "\n";
  if (state.overlay) text += std::string("overlay=") + (*state.overlay ? "on" : "off") + "\n";
  return text;
}

GViewState GParseViewState(const std::string& text, const std::string& mapPath) {
  GViewState state;
  std::string_view rest = text;
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if ((number == 1 && line != kFirstLine) || (number == 2 && !SameMap(line, mapPath))) return {};
    if (number > 2) ReadLine(line, state);
  }
  return state;
}

std::string GViewFolder() {
  if (!folderSet.empty()) return folderSet;
  const std::string& stateDir = delvora::CurrentLayout().stateDir;
  return stateDir.empty() ? std::string() : (std::filesystem::path(stateDir) / "views").string();
}

void GSetViewFolder(const std::string& folder) { folderSet = folder; }

// FNV-1a, 64 bits: a name of its own for every path a player is likely to have.
std::string GViewFile(const std::string& folder, const std::string& mapPath) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : Normal(mapPath)) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.view", static_cast<unsigned long long>(hash));
  return (std::filesystem::path(folder) / name).string();
}

GViewState GReadViewState(HGE* hge, const std::string& folder, const std::string& mapPath) {
  if (folder.empty()) return {};
  const std::unique_ptr<hgeFile> file = hge->File_Open(GViewFile(folder, mapPath).c_str());
  if (!file || file->Size() > kMostBytes) return {};
  std::string text(kMostBytes + 1, '\0');
  text.resize(file->Read(text.data(), text.size()));
  if (file->Failed() || text.size() > kMostBytes) return {};
  return GParseViewState(text, mapPath);
}

bool GWriteViewState(const GViewState& state, const std::string& folder, const std::string& mapPath,
                     std::string& error) {
  if (folder.empty()) return Refuse(error, "there is no state directory");
  if (mapPath.find_first_of("\r\n") != std::string::npos) return Refuse(error, "its path holds a line break");
  if (!delvora::MakeDirectories(folder, delvora::kUserDirectoryMode)) return Refuse(error, "cannot make " + folder);
  // The file is the game's own: a pipe, a device or a folder in its place is refused, never written into
  // (a pipe would hold the game until something read it).
  const std::string file = GViewFile(folder, mapPath);
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return Refuse(error, file + " is not a regular file");
  const std::string text = GFormatViewState(state, mapPath);
  return delvora::WriteWholeFile(file, text.data(), text.size(), error);
}
