// reader.cpp -- the description piece by piece: dimensions, points checked against the grid, segments
#include "reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "format.h"
#include "scan.h"

namespace gridwright {

size_t PieceReader::Next(char* lineBuf) {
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

bool PieceReader::Fill() {
  if (ended) return false;
  errno = 0;
  end = std::fread(block.data(), 1, block.size(), input);
  pos = 0;
  if (end > 0) return true;
  ended = true;
  if (std::ferror(input)) readErrno = errno ? errno : EIO;
  return false;
}

namespace {

Status readError(const char* inputName, int error, std::string& message) {
  message = formatText("ERROR: cannot read input file %s: %s\n", inputName, std::strerror(error));
  return kReadError;
}

// The pair of numbers at p as a message shows them: "X, Y" or "W x H".
std::string pairText(const char* p, const char* end, const char* separator) {
  std::string first = numberText(p, end);
  return first + separator + numberText(p, end);
}

Status checkGridSize(uint64_t width, uint64_t height, const char* lineBuf, size_t length, uint64_t maxCells,
                     std::string& message) {
  if (width > kMaxSide || height > kMaxSide) {
    message = formatText("ERROR: grid size %s is too large: width and height must be at most %u\n",
                         pairText(lineBuf, lineBuf + length, " x ").c_str(), kMaxSide);
    return kSizeError;
  }
  if (width * height > maxCells) {
    message = formatText("ERROR: cannot allocate a grid of %u x %u cells\n", uint32_t(width), uint32_t(height));
    return kSizeError;
  }
  return kOk;
}

// Adds the segment from (lastX, lastY) to (nextX, nextY), both inside the grid and on the given line,
// unless it is a repeated point. Returns kOk, or kDirectionError with its message.
Status addSegment(Description& description, uint64_t line, uint64_t lastX, uint64_t lastY, uint64_t nextX,
                  uint64_t nextY, std::string& message) {
  if (nextX == lastX && nextY == lastY) return kOk;
  Segment segment{uint16_t(lastX), uint16_t(lastY), uint16_t(nextX), uint16_t(nextY)};
  if (segment.IsDiagonal()) {
    int32_t dx = int32_t(uint32_t(nextX - lastX));
    int32_t dy = int32_t(uint32_t(nextY - lastY));
    if (std::abs(int64_t(dx)) != 2 * std::abs(int64_t(dy))) {
      message = formatText("ERROR: wrong line direction from (%d, %d) to (%d, %d)\n", int32_t(lastX),
                           int32_t(lastY), int32_t(nextX), int32_t(nextY));
      return kDirectionError;
    }
    ++description.diagonals;
  }
  if (description.lineStarts.empty() || description.lineStarts.back().line != line)
    description.lineStarts.push_back({uint32_t(description.segments.size()), line});
  description.segments.push_back(segment);
  return kOk;
}

// Reads one piece of the description as a polyline: pairs of numbers until the first that cannot be read.
Status readPolyline(Description& description, const char* lineBuf, size_t length, uint64_t line,
                    std::string& message) {
  const char* const end = lineBuf + length;
  const char* position = lineBuf;
  bool firstPoint = true;
  uint64_t lastX = 0, lastY = 0, nextX = 0, nextY = 0;
  while (position < end) {
    size_t addPos = firstPoint ? scanPair(position, end, lastX, lastY) : scanPair(position, end, nextX, nextY);
    if (addPos == 0) break;
    uint64_t x = firstPoint ? lastX : nextX;
    uint64_t y = firstPoint ? lastY : nextY;
    if (x >= description.gridWidth || y >= description.gridHeight) {
      message = formatText("ERROR: point (%s) on line %llu is outside the %u x %u grid\n",
                           pairText(position, end, ", ").c_str(), static_cast<unsigned long long>(line),
                           description.gridWidth, description.gridHeight);
      return kOutsideError;
    }
    if (!firstPoint) {
      Status status = addSegment(description, line, lastX, lastY, nextX, nextY, message);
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

uint64_t Description::LineOf(uint32_t segment) const {
  auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), segment,
                                [](uint32_t index, const LineStart& start) { return index < start.segment; });
  return after == lineStarts.begin() ? 0 : std::prev(after)->line;
}

Status readDescription(std::FILE* input, const char* inputName, uint64_t maxCells, Description& description,
                       std::string& message) {
  description = Description();
  PieceReader reader(input);
  char lineBuf[kPieceLength + 1];
  size_t length = reader.Next(lineBuf);
  if (reader.Failed()) return readError(inputName, reader.ReadErrno(), message);
  description.stopLine = 1;
  uint64_t width = 0, height = 0;
  if (length == 0 || scanPair(lineBuf, lineBuf + length, width, height) == 0) {
    message = "ERROR: Cannot load grid dimensions";
    return kDimensionsError;
  }
  Status status = checkGridSize(width, height, lineBuf, length, maxCells, message);
  if (status != kOk) return status;
  description.stopLine = 0;
  description.gridWidth = uint32_t(width);
  description.gridHeight = uint32_t(height);
  std::string& stopMessage = description.stopMessage;
  while (status == kOk && (length = reader.Next(lineBuf)) > 0) {
    status = readPolyline(description, lineBuf, length, reader.PieceLine(), stopMessage);
    if (status != kOk) description.stopLine = reader.PieceLine();
  }
  if (status == kOk && reader.Failed()) status = readError(inputName, reader.ReadErrno(), stopMessage);
  description.stopStatus = status;
  return kOk;
}

}  // namespace gridwright
