// dungeon_compile.cpp -- a dungeon description read whole, drawn as sets of features, checked, then written
#include "dungeon_compile.h"

#include <cerrno>
#include <cstring>

#include "dungeon_reader.h"
#include "features.h"
#include "format.h"
#include "trailer_write.h"

namespace gridwright {
namespace {

// The cells of the description's grid, width x height codes row by row.
std::vector<uint8_t> drawCells(const dungeon::DungeonDescription& description) {
  const uint32_t width = description.polylines.gridWidth, height = description.polylines.gridHeight;
  dungeon::FeatureGrid features(width, height);
  for (const Segment& segment : description.polylines.segments) features.DrawSegment(segment);
  for (const dungeon::Room& room : description.rooms) features.DrawRoom(room);
  std::vector<uint8_t> cells(size_t(width) * height);
  features.Codes(cells.data());
  return cells;
}

// An error for every object that stands on rock.
void checkObjectsOnFloor(const dungeon::DungeonDescription& description, const std::vector<uint8_t>& cells,
                         Diagnostics& diagnostics) {
  const uint32_t width = description.polylines.gridWidth;
  for (const dungeon::PlacedObject& placed : description.objects) {
    const dungeon::MapObject& o = placed.object;
    if (cells[size_t(o.y) * width + o.x] != 0) continue;
    diagnostics.push_back({Diagnostic::kError, kObjectError, placed.line, UINT64_MAX,
                           formatText("ERROR: %s at (%u, %u) is on rock: no passage or room reaches it\n",
                                      dungeon::kObjectWords[int(o.kind)].data(), unsigned(o.x), unsigned(o.y))});
  }
}

bool writeAll(std::FILE* output, const void* bytes, size_t count) {
  return count == 0 || std::fwrite(bytes, 1, count, output) == count;
}

// Writes header, cells and trailer; "" after success, else the error message.
std::string writeDungeonGrid(const dungeon::DungeonDescription& description, const std::vector<uint8_t>& cells,
                             const std::vector<dungeon::MapObject>& objects, std::FILE* output,
                             const char* outputName) {
  const uint32_t width = description.polylines.gridWidth, height = description.polylines.gridHeight;
  const uint8_t header[4] = {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
  const std::vector<uint8_t> trailer = dungeon::TrailerBytes(objects);
  errno = 0;
  if (writeAll(output, header, sizeof header) && writeAll(output, cells.data(), cells.size()) &&
      writeAll(output, trailer.data(), trailer.size()) && std::fflush(output) == 0)
    return "";
  return formatText("ERROR: cannot write grid file %s: %s\n", outputName, std::strerror(errno ? errno : EIO));
}

const Diagnostic* firstError(const Diagnostics& diagnostics) {
  for (const Diagnostic& d : diagnostics)
    if (d.kind == Diagnostic::kError) return &d;
  return nullptr;
}

}  // namespace

Status compileDungeon(PieceReader& reader, const char* firstPiece, size_t firstLength, std::FILE* output,
                      const char* inputName, const char* outputName, const Options& options,
                      std::string& message, uint64_t& errorLine, std::vector<dungeon::MapObject>* objects) {
  dungeon::DungeonDescription description;
  dungeon::ReadDungeon(reader, firstPiece, firstLength, inputName, options.maxCells, description);
  Diagnostics& diagnostics = description.diagnostics;
  std::vector<uint8_t> cells;
  if (description.sized) {
    cells = drawCells(description);
    checkObjectsOnFloor(description, cells, diagnostics);
  }
  sortDiagnostics(diagnostics);
  std::vector<dungeon::MapObject> placed;
  if (!firstError(diagnostics)) {
    for (const dungeon::PlacedObject& o : description.objects) placed.push_back(o.object);
    std::string failure = writeDungeonGrid(description, cells, placed, output, outputName);
    if (!failure.empty()) diagnostics.push_back({Diagnostic::kError, kWriteError, 0, 0, failure});
  }
  const Diagnostic* first = firstError(diagnostics);
  errorLine = first ? first->line : 0;
  message = options.allErrors ? formatDiagnostics(inputName, diagnostics)
            : first           ? formatDiagnostics(inputName, Diagnostics{*first})
                              : std::string();
  if (first) return first->status;
  if (objects) *objects = std::move(placed);
  return kOk;
}

}  // namespace gridwright
