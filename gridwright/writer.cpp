// writer.cpp -- the grid file streamed out: rows drawn one ahead, fixed and written in blocks
#include "writer.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "fixup.h"
#include "format.h"

namespace gridwright {
namespace {

// Fixed rows are gathered into blocks of about this many bytes before they are written.
constexpr size_t kBlockBytes = size_t(1) << 20;

// Fixed rows of the grid in a block: slot 0 holds the row above the block (zeros above row 0), slots 1
// to BlockRows() the rows written together.
class RowBlock {
 public:
  RowBlock(uint32_t width, uint32_t height)
      : width(width), blockRows(uint32_t(std::clamp<size_t>(kBlockBytes / std::max<uint32_t>(width, 1), 1, height))),
        cells(size_t(blockRows + 1) * width, 0) {}

  uint8_t* Slot(uint32_t slot) { return cells.data() + size_t(slot) * width; }
  uint32_t BlockRows() const { return blockRows; }

  // After the block's first `rows` rows are written, the last of them becomes the row above the next.
  void Advance(uint32_t rows) { std::memcpy(Slot(0), Slot(rows), width); }

 private:
  uint32_t width;
  uint32_t blockRows;
  std::vector<uint8_t> cells;
};

bool stopped(const GridOutput* output) { return output && output->Stopped(); }

// Draws the rows from `from` on that a diagonal crosses, into row, to finish the search for the first error;
// false when the output asked to stop first.
bool drawRemainingDiagonals(RowRasteriser& rasteriser, uint32_t from, uint32_t height, uint8_t* row,
                            const GridOutput* output = nullptr) {
  for (uint32_t y = from; y < height; ++y) {
    if (stopped(output)) return false;
    if (rasteriser.DiagonalCrosses(y))
      rasteriser.DrawRow(y, row);
    else
      rasteriser.SkipRow(y);
  }
  return true;
}

// A rasteriser that has drawn every row of the description that a diagonal crosses, keeping the findings
// of up to clashLimit and cutLimit segments when either is above 0; output, when given, can stop it.
RowRasteriser drawDiagonalRows(const Description& description, size_t clashLimit = 0, size_t cutLimit = 0,
                               const GridOutput* output = nullptr) {
  RowRasteriser rasteriser(description.segments, description.gridWidth, description.gridHeight);
  if (clashLimit > 0 || cutLimit > 0) rasteriser.KeepEveryFinding(clashLimit, cutLimit);
  std::vector<uint8_t> row(description.gridWidth);
  drawRemainingDiagonals(rasteriser, 0, description.gridHeight, row.data(), output);
  return rasteriser;
}

}  // namespace

Status stoppedCompile(std::string& message) {
  message = "ERROR: the compile was stopped\n";
  return kStopped;
}

bool GridFile::CanDiscard() const {
  struct stat info {};
  int fd = fileno(output);
  return fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Throws away what was written, buffered or not, leaving the file empty.
void GridFile::Discard() {
  __fpurge(output);
  if (ftruncate(fileno(output), 0) == 0) std::rewind(output);
}

bool GridFile::Write(const uint8_t* bytes, size_t count) {
  errno = 0;
  bool written = std::fwrite(bytes, 1, count, output) == count;
  writeErrno = written ? 0 : errno;
  return written;
}

bool GridFile::Begin(uint32_t gridWidth, uint32_t height) {
  width = gridWidth;
  const uint8_t header[4] = {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
  return Write(header, sizeof header);
}

bool GridFile::Rows(uint32_t, uint32_t count, const uint8_t* codes) { return Write(codes, size_t(count) * width); }

bool GridFile::End() {
  errno = 0;
  if (std::fflush(output) == 0) return true;
  writeErrno = errno;
  return false;
}

std::string GridFile::WriteError() const {
  return formatText("ERROR: cannot write grid file %s: %s\n", outputName, std::strerror(writeErrno ? writeErrno : EIO));
}

Status replayGridFile(std::FILE* stream, GridOutput& output, std::string& message) {
  uint8_t header[4];
  if (std::fflush(stream) != 0 || std::fseek(stream, 0, SEEK_SET) != 0 || std::fread(header, 1, 4, stream) != 4) {
    message = formatText("ERROR: cannot write grid file grid: %s\n", std::strerror(errno ? errno : EIO));
    return kWriteError;
  }
  const uint32_t width = header[0] | header[1] << 8, height = header[2] | header[3] << 8;
  if (!output.Accept(width, height, message)) return kSizeError;
  bool written = output.Begin(width, height);
  if (width > 0 && height > 0) {
    RowBlock block(width, height);
    for (uint32_t top = 0; written && top < height; top += block.BlockRows()) {
      const uint32_t rows = std::min(block.BlockRows(), height - top);
      if (std::fread(block.Slot(1), width, rows, stream) != rows) {
        message = formatText("ERROR: cannot write grid file grid: %s\n", std::strerror(errno ? errno : EIO));
        return kWriteError;
      }
      written = output.Rows(top, rows, block.Slot(1));
    }
  }
  if (written && output.End()) return kOk;
  message = output.WriteError();
  return kWriteError;
}

Clash findFirstClash(const Description& description, const GridOutput* output) {
  return description.diagonals == 0 ? Clash() : drawDiagonalRows(description, 0, 0, output).FirstClash();
}

DrawingFindings findEveryClash(const Description& description, size_t clashLimit, size_t cutLimit) {
  if (description.diagonals == 0) return DrawingFindings();
  RowRasteriser rasteriser = drawDiagonalRows(description, clashLimit, cutLimit);
  DrawingFindings findings{rasteriser.SegmentClashes(), rasteriser.Cuts(), 0, 0};
  findings.unkeptClashes = rasteriser.SegmentsWithClashes() - findings.clashes.size();
  findings.unkeptCuts = rasteriser.SegmentsWithCuts() - findings.cuts.size();
  return findings;
}

Status writeGrid(const Description& description, GridOutput& output, Clash& clash, std::string& message) {
  const uint32_t width = description.gridWidth, height = description.gridHeight;
  bool written = output.Begin(width, height);
  if (width > 0 && height > 0) {
    RowRasteriser rasteriser(description.segments, width, height);
    RowBlock block(width, height);
    std::vector<uint8_t> row(width), below(width);  // raw rows y and y + 1
    rasteriser.DrawRow(0, row.data());
    uint32_t blockTop = 0;  // the grid row in slot 1
    for (uint32_t y = 0; y < height && written && !rasteriser.FirstClash().found; ++y) {
      if (output.Stopped()) return stoppedCompile(message);
      if (y + 1 < height)
        rasteriser.DrawRow(y + 1, below.data());
      else
        std::fill(below.begin(), below.end(), 0);
      if (rasteriser.FirstClash().found) break;
      uint32_t slot = 1 + y - blockTop;
      fixRow(row.data(), block.Slot(slot - 1), below.data(), block.Slot(slot), width);
      row.swap(below);
      if (slot < block.BlockRows() && y + 1 < height) continue;
      written = output.Rows(blockTop, slot, block.Slot(1));
      block.Advance(slot);
      blockTop = y + 1;
    }
    if (!drawRemainingDiagonals(rasteriser, rasteriser.NextRow(), height, row.data(), &output))
      return stoppedCompile(message);
    clash = rasteriser.FirstClash();
  }
  if (clash.found) return kOk;
  if (written && output.End()) return kOk;
  message = output.WriteError();
  return kWriteError;
}

}  // namespace gridwright
