// dungeon_compile.cpp -- a dungeon description read whole, drawn as sets of features, checked, then written
#include "dungeon_compile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "dungeon_reader.h"
#include "feature_rows.h"
#include "format.h"
#include "object_kinds.h"
#include "trailer_write.h"
#include "writer.h"
#include "walk.h"

namespace gridwright {
namespace {

const Diagnostic* firstError(const Diagnostics& diagnostics) { return diagnostics.FirstError(); }

// A report of the one diagnostic alone.
Diagnostics Only(const Diagnostic& diagnostic) {
  Diagnostics only;
  only.push_back(diagnostic);
  return only;
}

// The grid's rows, coded one after another from the top; each is handed to a sink as it is done, and
// every object is checked against the code of its cell.
class RowCoder {
 public:
  RowCoder(const dungeon::DungeonDescription& description, GridOutput* progress)
      : progress(progress), d(description), width(description.polylines.gridWidth), height(description.polylines.gridHeight),
        rows(description.polylines.segments, description.rooms, width, height), raw(4 * size_t(width)),
        objectsByRow(description.objects.size()) {
    for (uint32_t i = 0; i < objectsByRow.size(); ++i) objectsByRow[i] = i;
    std::stable_sort(objectsByRow.begin(), objectsByRow.end(), [this](uint32_t a, uint32_t b) {
      return d.objects[a].object.y < d.objects[b].object.y;
    });
  }

  // Codes every row into the width bytes that rowBuffer() gives for it, and the errors of objects on
  // rock into diagnostics.
  template <class RowBuffer>
  void Run(Diagnostics& diagnostics, RowBuffer rowBuffer) {
    if (width == 0 || height == 0) return;
    const uint16_t* zeros = raw.data() + 3 * size_t(width);  // the rows beyond the grid
    uint16_t* above = raw.data();
    uint16_t* row = raw.data() + width;
    uint16_t* below = raw.data() + 2 * size_t(width);
    rows.DrawRow(0, row);
    for (uint32_t y = 0; y < height; ++y) {
      if (progress && (stopped = progress->Stopped())) return;
      if (progress) progress->Coded(y, height);
      if (y + 1 < height) rows.DrawRow(y + 1, below);
      uint8_t* codes = rowBuffer();
      const uint16_t* up = y > 0 ? above : zeros;
      const uint16_t* down = y + 1 < height ? below : zeros;
      dungeon::CodeRow(up, row, down, width, codes, cache);
      CheckObjects(y, up, row, down, diagnostics);
      std::swap(above, row);
      std::swap(row, below);
    }
  }
  // Whether the progress's Stopped ended Run between two rows.
  bool Stopped() const { return stopped; }

 private:
  // An object stands on any cell that what meets there lets a walker stand on, whatever piece shows it.
  void CheckObjects(uint32_t y, const uint16_t* up, const uint16_t* row, const uint16_t* down,
                    Diagnostics& diagnostics) {
    for (; nextObject < objectsByRow.size() && d.objects[objectsByRow[nextObject]].object.y == y; ++nextObject) {
      const dungeon::PlacedObject& placed = d.objects[objectsByRow[nextObject]];
      const dungeon::MapObject& o = placed.object;
      if (dungeon::Standable(dungeon::CellFeatures(up, row, down, width, o.x))) continue;
      diagnostics.push_back({Diagnostic::kError, kObjectError, placed.line, UINT64_MAX,
                             formatText("ERROR: %s at (%u, %u) is on rock: no passage or room reaches it\n",
                                        dungeon::KindRow(o.kind).word.data(), unsigned(o.x), unsigned(o.y))});
    }
  }

  GridOutput* progress;
  bool stopped = false;
  const dungeon::DungeonDescription& d;
  uint32_t width;
  uint32_t height;
  dungeon::FeatureRows rows;
  std::vector<uint16_t> raw;  // four rows of raw features: above, current, below, and zeros
  dungeon::CodeCache cache;
  std::vector<uint32_t> objectsByRow;
  size_t nextObject = 0;
};

// Rows gathered into blocks of about kBlockBytes and written; stops writing at the first failure.
class BlockWriter {
 public:
  explicit BlockWriter(std::FILE* output) : output(output) { block.reserve(kBlockBytes + (1 << 16)); }

  void Put(const uint8_t* bytes, size_t count) { std::memcpy(Space(count), bytes, count); }
  // Room for the next count bytes, written in place.
  uint8_t* Space(size_t count) {
    if (block.size() + count > kBlockBytes) Flush();
    const size_t at = block.size();
    block.resize(at + count);
    return block.data() + at;
  }
  // Writes what is left and flushes the stream; false when a write failed.
  bool Finish() {
    Flush();
    if (written && std::fflush(output) != 0) Fail();
    return written;
  }
  int Errno() const { return writeErrno; }

 private:
  static constexpr size_t kBlockBytes = size_t(1) << 20;

  void Flush() {
    if (written && !block.empty() && std::fwrite(block.data(), 1, block.size(), output) != block.size()) Fail();
    block.clear();
  }
  void Fail() {
    written = false;
    writeErrno = errno ? errno : EIO;
  }

  std::FILE* output;
  std::vector<uint8_t> block;
  bool written = true;
  int writeErrno = 0;
};

bool isRegularFile(std::FILE* stream) {
  struct stat info {};
  const int fd = fileno(stream);
  return fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Writes header, cells and trailer as the rows are coded, unless an error was found before; objects on
// rock found on the way stop the writing. Into an output that cannot be emptied again (a pipe), nothing
// is written before every object is known to stand on a passage. Returns "" or the write's error message.
std::string writeDungeonGrid(const dungeon::DungeonDescription& description, std::FILE* output,
                             const char* outputName, Diagnostics& diagnostics, GridOutput* progress,
                             bool& stopped) {
  const bool clean = !firstError(diagnostics);
  const uint32_t width = description.polylines.gridWidth, height = description.polylines.gridHeight;
  std::vector<uint8_t> scratch(width);
  if (clean && !description.objects.empty() && !isRegularFile(output)) {
    RowCoder checker(description, progress);
    checker.Run(diagnostics, [&scratch] { return scratch.data(); });
    stopped = checker.Stopped();
    if (stopped || firstError(diagnostics)) return "";
  }
  const uint8_t header[4] = {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
  errno = 0;
  BlockWriter writer(output);
  bool writing = clean;
  if (writing) writer.Put(header, sizeof header);
  const size_t found = diagnostics.size();
  RowCoder coder(description, progress);
  coder.Run(diagnostics, [&] {
    // A row is coded straight into the block to be written, until an object is found on rock.
    writing = writing && diagnostics.size() == found;
    return writing ? writer.Space(width) : scratch.data();
  });
  stopped = coder.Stopped();
  if (stopped || !writing || firstError(diagnostics)) return "";
  std::vector<dungeon::MapObject> objects;
  for (const dungeon::PlacedObject& o : description.objects) objects.push_back(o.object);
  const std::vector<uint8_t> trailer = dungeon::TrailerBytes(objects);
  writer.Put(trailer.data(), trailer.size());
  if (writer.Finish()) return "";
  return formatText("ERROR: cannot write grid file %s: %s\n", outputName, std::strerror(writer.Errno()));
}

}  // namespace

Status compileDungeon(PieceReader& reader, const char* firstPiece, size_t firstLength, std::FILE* output,
                      const char* inputName, const char* outputName, const Options& options,
                      std::string& message, uint64_t& errorLine) {
  dungeon::DungeonDescription description;
  dungeon::ReadDungeon(reader, firstPiece, firstLength, inputName, options.maxCells, description);
  Diagnostics& diagnostics = description.diagnostics;
  std::string failure;
  bool stopped = false;
  if (description.sized)
    failure = writeDungeonGrid(description, output, outputName, diagnostics, options.progress, stopped);
  if (stopped) return stoppedCompile(message);
  if (!failure.empty()) diagnostics.push_back({Diagnostic::kError, kWriteError, 0, 0, failure});
  const Diagnostic* first = firstError(diagnostics);
  errorLine = first ? first->line : 0;
  const std::string notes = first ? earlierWarningNotes(inputName, diagnostics, errorLine) : std::string();
  message = options.allErrors ? formatDiagnostics(inputName, diagnostics)
            : first           ? formatDiagnostics(inputName, Only(*first)) + notes
                              : std::string();
  CompileExtras* extras = options.extras;
  if (extras && options.allErrors) extras->earlierNotes = notes;
  if (first) return first->status;
  if (!extras) return kOk;
  for (const dungeon::PlacedObject& o : description.objects) extras->objects.push_back(o.object);
  if (!extras->wantLines) return kOk;
  for (const dungeon::PlacedObject& o : description.objects) extras->objectLines.push_back(o.line);
  const SegmentList& segments = description.polylines.segments;
  for (const Description::LineStart& start : description.polylines.lineStarts)
    if (start.segment < segments.size())
      extras->anchors.push_back({{segments[start.segment].lastX, segments[start.segment].lastY}, start.line});
  for (const dungeon::Room& room : description.rooms) extras->anchors.push_back({{room.left, room.top}, room.line});
  return kOk;
}

}  // namespace gridwright
