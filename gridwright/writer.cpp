// writer.cpp -- the grid file streamed out: rows drawn one ahead, fixed and written in blocks
#include "writer.h"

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

bool writeBytes(std::FILE* output, const uint8_t* bytes, size_t count) {
  return std::fwrite(bytes, 1, count, output) == count;
}

// Draws the rows from `from` on that a diagonal crosses, into row, to finish the search for the first error.
void drawRemainingDiagonals(RowRasteriser& rasteriser, uint32_t from, uint32_t height, uint8_t* row) {
  for (uint32_t y = from; y < height; ++y) {
    if (rasteriser.DiagonalCrosses(y))
      rasteriser.DrawRow(y, row);
    else
      rasteriser.SkipRow(y);
  }
}

// A rasteriser that has drawn every row of the description that a diagonal crosses, keeping the findings
// of up to clashLimit and cutLimit segments when either is above 0.
RowRasteriser drawDiagonalRows(const Description& description, size_t clashLimit = 0, size_t cutLimit = 0) {
  RowRasteriser rasteriser(description.segments, description.gridWidth, description.gridHeight);
  if (clashLimit > 0 || cutLimit > 0) rasteriser.KeepEveryFinding(clashLimit, cutLimit);
  std::vector<uint8_t> row(description.gridWidth);
  drawRemainingDiagonals(rasteriser, 0, description.gridHeight, row.data());
  return rasteriser;
}

}  // namespace

Clash findFirstClash(const Description& description) {
  return description.diagonals == 0 ? Clash() : drawDiagonalRows(description).FirstClash();
}

DrawingFindings findEveryClash(const Description& description, size_t clashLimit, size_t cutLimit) {
  if (description.diagonals == 0) return DrawingFindings();
  RowRasteriser rasteriser = drawDiagonalRows(description, clashLimit, cutLimit);
  DrawingFindings findings{rasteriser.SegmentClashes(), rasteriser.Cuts(), 0, 0};
  findings.unkeptClashes = rasteriser.SegmentsWithClashes() - findings.clashes.size();
  findings.unkeptCuts = rasteriser.SegmentsWithCuts() - findings.cuts.size();
  return findings;
}

Status writeGrid(const Description& description, std::FILE* output, const char* outputName, Clash& clash,
                 std::string& message) {
  const uint32_t width = description.gridWidth, height = description.gridHeight;
  const uint8_t header[4] = {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
  errno = 0;
  bool written = writeBytes(output, header, sizeof header);
  int writeErrno = written ? 0 : errno;
  if (width > 0 && height > 0) {
    RowRasteriser rasteriser(description.segments, width, height);
    RowBlock block(width, height);
    std::vector<uint8_t> row(width), below(width);  // raw rows y and y + 1
    rasteriser.DrawRow(0, row.data());
    uint32_t blockTop = 0;  // the grid row in slot 1
    for (uint32_t y = 0; y < height && written && !rasteriser.FirstClash().found; ++y) {
      if (y + 1 < height)
        rasteriser.DrawRow(y + 1, below.data());
      else
        std::fill(below.begin(), below.end(), 0);
      if (rasteriser.FirstClash().found) break;
      uint32_t slot = 1 + y - blockTop;
      fixRow(row.data(), block.Slot(slot - 1), below.data(), block.Slot(slot), width);
      row.swap(below);
      if (slot < block.BlockRows() && y + 1 < height) continue;
      errno = 0;
      written = writeBytes(output, block.Slot(1), size_t(slot) * width);
      writeErrno = written ? 0 : errno;
      block.Advance(slot);
      blockTop = y + 1;
    }
    drawRemainingDiagonals(rasteriser, rasteriser.NextRow(), height, row.data());
    clash = rasteriser.FirstClash();
  }
  if (clash.found) return kOk;
  errno = 0;
  if (written && std::fflush(output) == 0) return kOk;
  if (written) writeErrno = errno;
  message = formatText("ERROR: cannot write grid file %s: %s\n", outputName,
                       std::strerror(writeErrno ? writeErrno : EIO));
  return kWriteError;
}

}  // namespace gridwright
