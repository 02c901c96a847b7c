// gmapsource.cpp -- loading the played map: a grid through the map's loader, a description through gridwright
#include "gmapsource.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "gexception.h"
#include "gmap.h"
#include "gmapcompile.h"
#include "program_dir.h"
#include "scan.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

GMapSource GMapSource::Setting(const std::string& mapGrid) {
  GMapSource source;
  source.path = "data\\" + mapGrid;
  source.name = source.path;
  return source;
}

GMapSource GMapSource::Argument(const std::string& given, const std::string& absolute) {
  GMapSource source;
  source.path = absolute;
  source.name = given;
  source.description = !EndsWith(given, ".grid");
  source.fromCommandLine = true;
  return source;
}

void GMapSource::Load(GMap& map, GLoadProgress* progress, std::vector<std::string>* warnings) const {
  if (description)
    Compile(map, progress, warnings);
  else
    map.LoadGrid(path, progress);
}

// The compiler reads the file through the engine as it goes and writes the rows into the map's own cells,
// so that playing a description costs its cells and little more. Like a grid, anything but a regular
// file is refused at once. Asked for warnings, it compiles as --all-errors does; a description that fails
// then is compiled again the plain way, whose first error and hints are what the game always shows.
void GMapSource::Compile(GMap& map, GLoadProgress* progress, std::vector<std::string>* warnings) const {
  gridwright::CompiledGrid grid;
  std::string earlierNotes;  // the warnings up to the error's line, from the compile that reports them
  for (const auto findings : {gridwright::Findings::kWithWarnings, gridwright::Findings::kFirstError}) {
    if (findings == gridwright::Findings::kWithWarnings && !warnings) continue;
    const std::unique_ptr<hgeFile> file = GOpenFile(path);
    if (!file) throw GException(("ERROR: cannot open input file " + name).c_str());
    GMapCells cells(map, progress);
    grid = GCompileFile(*file, name, cells, findings);
    if (grid.status == gridwright::kStopped) throw GException("Map compile cancelled");
    if (grid.status == gridwright::kOk) break;
    if (findings == gridwright::Findings::kWithWarnings) earlierNotes = grid.hints;
  }
  if (grid.status != gridwright::kOk) {
    const std::string where = grid.line ? name + ":" + std::to_string(grid.line) + ": " : "";
    GException failure((where + grid.message).c_str());
    // A dungeon's plain compile gives those notes itself; a classic one's hints come first.
    if (!grid.dungeon && !earlierNotes.empty())
      grid.hints += (grid.hints.empty() ? "" : "\n") + earlierNotes;
    failure.SetHints(grid.hints);
    throw failure;
  }
  map.SetObjects(grid.objects);
  if (warnings) *warnings = grid.warnings;
}

std::string GMapSource::Describe(const GException& failure) const {
  std::string text = failure.GetText();
  text.erase(std::min(text.size(), text.find("\r\n")));
  if (!description) return name + ": " + text;
  if (text.compare(0, name.size() + 1, name + ":") != 0) text = name + ": " + text;
  return failure.GetHints().empty() ? text : text + "\n" + failure.GetHints();
}

std::string GMapSource::Explain() const {
  if (description) return "";
  const std::unique_ptr<hgeFile> file = GOpenFile(path);
  if (!file) return name + " cannot be opened: " + std::strerror(errno ? errno : ENOENT);
  const std::uint64_t size = file->Size();
  unsigned char header[4] = {};
  if (size < sizeof header || file->Read(header, sizeof header) < sizeof header)
    return name + " holds " + std::to_string(size) + " bytes, fewer than the 4 of a grid's size";
  const std::uint64_t width = header[0] | header[1] << 8, height = header[2] | header[3] << 8;
  const std::uint64_t whole = sizeof header + width * height;
  const std::string holds = name + " holds " + std::to_string(size);
  if (size < whole) return holds + " of " + std::to_string(whole) + " bytes";
  const std::string grid = std::to_string(width) + " x " + std::to_string(height) + " grid";
  if (size == whole) return holds + " bytes, a whole " + grid;
  return holds + " bytes, a " + grid + " and " + std::to_string(size - whole) + " bytes after it";
}

std::string GMapSource::Oddity(const GMap& map) const {
  const std::uint64_t extra = map.ExtraBytes();
  if (extra == 0) return {};
  if (map.GetWidth() == 0 && map.GetHeight() == 0)
    return name + ": the header gives a 0 x 0 grid, yet " + std::to_string(extra) + " more bytes follow; the map is empty";
  return name + ": the file holds " + std::to_string(extra) + " bytes more than its " + std::to_string(map.GetWidth()) +
         " x " + std::to_string(map.GetHeight()) + " header says; they are ignored";
}

// Only the first line is read, as the compiler reads it.
bool GMapSource::DescribedSize(std::uint32_t& width, std::uint32_t& height) const {
  constexpr std::uint64_t kMostCells = std::uint64_t{1} << 28;
  const std::unique_ptr<hgeFile> file = description ? GOpenFile(path) : nullptr;
  if (!file) return false;
  char line[2048];
  const std::size_t got = file->Read(line, sizeof line);
  const char* end = std::find(line, line + got, '\n');
  std::uint64_t w = 0, h = 0;
  if (gridwright::scanPair(line, end, w, h) == 0 || w > 0xFFFF || h > 0xFFFF || w * h > kMostCells) return false;
  width = static_cast<std::uint32_t>(w);
  height = static_cast<std::uint32_t>(h);
  return true;
}

// The file the engine reads for the path, by its rule, so that the watch sees the same file.
std::string GMapSource::DiskPath() const { return delvora::ProgramPath(path); }
