// compiler.cpp -- reads the description piece by piece, draws its polylines and writes the grid file
#include "compiler.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fixup.h"
#include "format.h"
#include "raster.h"
#include "scan.h"

namespace gridwright {
namespace {

// Hands out the description in pieces: each is a line with its line end, or the next kPieceLength
// characters of a longer line. Reads the file in large blocks.
class PieceReader {
 public:
  explicit PieceReader(std::FILE* input) : input(input), block(1 << 16) {}

  // Copies the next piece into lineBuf (kPieceLength + 1 bytes) and ends it with a zero. Returns its
  // length: 0 at the end of the input or after a read error.
  size_t Next(char* lineBuf) {
    size_t length = 0;
    pieceLine = linesEnded + 1;
    while (length < kPieceLength && (pos < end || Fill())) {
      size_t available = std::min(kPieceLength - length, end - pos);
      const char* start = block.data() + pos;
      const char* lineEnd = static_cast<const char*>(std::memchr(start, '\n', available));
      size_t take = lineEnd ? size_t(lineEnd - start) + 1 : available;
      std::memcpy(lineBuf + length, start, take);
      length += take;
      pos += take;
      if (lineEnd) {
        ++linesEnded;
        break;
      }
    }
    lineBuf[length] = '\0';
    return length;
  }

  bool Failed() const { return readErrno != 0; }
  int ReadErrno() const { return readErrno; }
  // The description's line (from 1) that the last piece came from.
  uint64_t PieceLine() const { return pieceLine; }

 private:
  bool Fill() {
    if (ended) return false;
    errno = 0;
    end = std::fread(block.data(), 1, block.size(), input);
    pos = 0;
    if (end > 0) return true;
    ended = true;
    if (std::ferror(input)) readErrno = errno ? errno : EIO;
    return false;
  }

  std::FILE* input;
  std::vector<char> block;
  size_t pos = 0;
  size_t end = 0;
  bool ended = false;
  int readErrno = 0;
  uint64_t linesEnded = 0;
  uint64_t pieceLine = 0;
};

Status readError(const char* inputName, int error, std::string& message) {
  message = formatText("ERROR: cannot read input file %s: %s\n", inputName, std::strerror(error));
  return kReadError;
}

Status createGrid(uint32_t width, uint32_t height, Grid& grid, std::string& message, const Options& options) {
  if (width > kMaxSide || height > kMaxSide) {
    message = formatText("ERROR: grid size %u x %u is too large: width and height must be at most %u\n", width,
                         height, kMaxSide);
    return kSizeError;
  }
  if (uint64_t(width) * height > options.maxCells || !grid.Allocate(width, height)) {
    message = formatText("ERROR: cannot allocate a grid of %u x %u cells\n", width, height);
    return kSizeError;
  }
  return kOk;
}

// Draws one piece of the description as a polyline: pairs of numbers until the first that cannot be read.
Status drawPolyline(Rasteriser& rasteriser, const Grid& grid, const char* lineBuf, size_t length, uint64_t line,
                    std::string& message) {
  const char* const end = lineBuf + length;
  const char* position = lineBuf;
  bool firstPoint = true;
  uint32_t lastX = 0, lastY = 0, nextX = 0, nextY = 0;
  while (position < end) {
    size_t addPos = firstPoint ? scanPair(position, end, lastX, lastY) : scanPair(position, end, nextX, nextY);
    if (addPos == 0) break;
    uint32_t x = firstPoint ? lastX : nextX;
    uint32_t y = firstPoint ? lastY : nextY;
    if (!grid.Contains(x, y)) {
      message = formatText("ERROR: point (%u, %u) on line %llu is outside the %u x %u grid\n", x, y,
                           static_cast<unsigned long long>(line), grid.gridWidth, grid.gridHeight);
      return kOutsideError;
    }
    if (!firstPoint) {
      Status status = rasteriser.drawSegment(lastX, lastY, nextX, nextY, message);
      if (status != kOk) return status;
      lastX = nextX;
      lastY = nextY;
    }
    firstPoint = false;
    position += addPos;
  }
  return kOk;
}

}  // namespace

Status compileDescription(std::FILE* input, const char* inputName, Grid& grid, std::string& message,
                          const Options& options) {
  PieceReader reader(input);
  char lineBuf[kPieceLength + 1];
  size_t length = reader.Next(lineBuf);
  if (reader.Failed()) return readError(inputName, reader.ReadErrno(), message);
  uint32_t width = 0, height = 0;
  if (length == 0 || scanPair(lineBuf, lineBuf + length, width, height) == 0) {
    message = "ERROR: Cannot load grid dimensions";
    return kDimensionsError;
  }
  Status status = createGrid(width, height, grid, message, options);
  if (status != kOk) return status;
  Rasteriser rasteriser(grid, options.batchVerticals);
  while (status == kOk && (length = reader.Next(lineBuf)) > 0)
    status = drawPolyline(rasteriser, grid, lineBuf, length, reader.PieceLine(), message);
  if (status == kOk && reader.Failed()) status = readError(inputName, reader.ReadErrno(), message);
  if (status != kOk) return status;
  rasteriser.Finish();
  fixGrid(grid);
  return kOk;
}

Status writeGrid(const Grid& grid, std::FILE* output, const char* outputName, std::string& message) {
  const uint8_t header[4] = {uint8_t(grid.gridWidth), uint8_t(grid.gridWidth >> 8), uint8_t(grid.gridHeight),
                             uint8_t(grid.gridHeight >> 8)};
  errno = 0;
  bool written = std::fwrite(header, 1, sizeof header, output) == sizeof header;
  const uint8_t* cells = grid.cells.get();
  for (size_t left = grid.CellCount(); written && left > 0;) {
    size_t chunk = std::min<size_t>(left, size_t(1) << 28);
    written = std::fwrite(cells, 1, chunk, output) == chunk;
    cells += chunk;
    left -= chunk;
  }
  if (written && std::fflush(output) == 0) return kOk;
  message = formatText("ERROR: cannot write grid file %s: %s\n", outputName, std::strerror(errno ? errno : EIO));
  return kWriteError;
}

Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message, const Options& options) {
  Grid grid;
  Status status = compileDescription(input, inputName, grid, message, options);
  return status == kOk ? writeGrid(grid, output, outputName, message) : status;
}

Status compileBuffer(const void* description, size_t size, std::string& gridFile, std::string& message,
                     const Options& options) {
  gridFile.clear();
  char* bytes = nullptr;
  size_t written = 0;
  std::FILE* input = fmemopen(const_cast<void*>(description), size, "r");
  std::FILE* output = input ? open_memstream(&bytes, &written) : nullptr;
  if (!output) {
    if (input) std::fclose(input);
    message = formatText("ERROR: cannot open memory streams: %s\n", std::strerror(errno));
    return kReadError;
  }
  Status status = compileGrid(input, output, "description", "grid", message, options);
  std::fclose(input);
  std::fclose(output);
  gridFile.assign(bytes, written);
  std::free(bytes);
  return status;
}

}  // namespace gridwright
