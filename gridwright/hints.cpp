// hints.cpp -- what the classic messages leave unsaid: a byte-order mark, lines ended by a carriage return
// alone, a lone number that put the pairs out of step, the passage a diagonal was drawn over
#include "hints.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "format.h"
#include "scan.h"

namespace gridwright {
namespace {

// A segment of the description is drawable: horizontal, vertical or two columns per row.
bool drawable(uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  const int64_t dx = std::llabs(int64_t(x1) - int64_t(x0)), dy = std::llabs(int64_t(y1) - int64_t(y0));
  return dx == 0 || dy == 0 || dx == 2 * dy;
}

// Whether the numbers, read as pairs, are a polyline of drawable segments inside the grid, going on from
// the point (x, y) when there is one.
bool validPolyline(const std::vector<uint64_t>& numbers, size_t from, bool hasPoint, uint64_t x, uint64_t y,
                   uint32_t width, uint32_t height) {
  for (size_t i = from; i + 1 < numbers.size(); i += 2) {
    const uint64_t nx = numbers[i], ny = numbers[i + 1];
    if (nx >= width || ny >= height || (hasPoint && !drawable(x, y, nx, ny))) return false;
    hasPoint = true, x = nx, y = ny;
  }
  return true;
}

// Whether the segment drew a non-empty code into cell (x, y).
bool drewCell(const Segment& s, uint32_t x, uint32_t y) {
  if (!s.IsDiagonal()) {
    const uint32_t left = std::min(s.lastX, s.nextX), right = std::max(s.lastX, s.nextX);
    return x >= left && x <= right && y >= s.Top() && y <= s.Bottom();
  }
  if (x == s.nextX && y == s.nextY) return true;
  // Step k covers columns ax and ax + sx, rows ay and ay + sy, from ax = lastX + 2 sx k, ay = lastY + sy k.
  const int64_t sx = s.nextX > s.lastX ? 1 : -1, sy = s.nextY > s.lastY ? 1 : -1;
  const int64_t steps = std::llabs(int64_t(s.nextY) - int64_t(s.lastY));
  for (int64_t k : {(int64_t(y) - s.lastY) * sy, (int64_t(y) - s.lastY) * sy - 1}) {
    if (k < 0 || k >= steps) continue;
    const int64_t ax = s.lastX + 2 * sx * k;
    if (int64_t(x) == ax || int64_t(x) == ax + sx) return true;
  }
  return false;
}

}  // namespace

std::string byteOrderMarkNote(const ReadingClues& clues) {
  if (!clues.byteOrderMark) return "";
  return "note: the description starts with a UTF-8 byte-order mark, which is not a number: save it without "
         "one (as UTF-8 without BOM, or as plain ASCII)\n";
}

std::string oneLineNote(const ReadingClues& clues) {
  if (!clues.returnInFirstLine || clues.lineFeed) return "";
  return "note: the lines of the description end in a carriage return alone, so the whole map was read as one "
         "line: save it with LF or CR LF line ends\n";
}

std::string outOfStepWarning(const char* piece, size_t length, uint32_t gridWidth, uint32_t gridHeight) {
  std::vector<uint64_t> numbers;
  std::vector<const char*> starts;
  const char* const end = piece + length;
  for (const char* p = piece; p < end;) {
    uint64_t value = 0;
    const char* next = scanNumber(p, end, value);
    if (!next) break;
    starts.push_back(p);
    numbers.push_back(value);
    p = next;
  }
  if (numbers.size() % 2 == 0 || numbers.size() < 5) return "";
  // Pair k is out of step when the points before it, then the numbers after its first, make a polyline.
  for (size_t k = 1; 2 * k + 1 < numbers.size(); ++k) {
    if (!validPolyline(numbers, 2 * k + 1, true, numbers[2 * k - 2], numbers[2 * k - 1], gridWidth, gridHeight) ||
        !validPolyline(std::vector<uint64_t>(numbers.begin(), numbers.begin() + 2 * long(k)), 0, false, 0, 0,
                       gridWidth, gridHeight))
      continue;
    const char* first = starts[2 * k];
    const std::string lone = writtenNumber(first, end);
    return formatText("warning: lone number %s in the middle of the polyline: the pairs go out of step at "
                      "(%s, %s), whose numbers come from two points; without that %s, the rest of the line is a "
                      "valid polyline\n",
                      lone.c_str(), lone.c_str(), writtenNumber(first, end).c_str(), lone.c_str());
  }
  return "";
}

std::string clashNote(const Description& description, const Clash& clash) {
  const Segment& s = description.segments[clash.segment];
  uint64_t hitLine = 0;
  for (uint32_t i = clash.segment; i-- > 0;) {
    if (!drewCell(description.segments[i], clash.x, clash.y)) continue;
    hitLine = description.LineOf(i);
    break;
  }
  const std::string where = hitLine ? formatText(" of line %llu", static_cast<unsigned long long>(hitLine)) : "";
  const std::string advice =
      clash.oldCode >= 12
          ? "is drawn over the diagonal" + where + ": diagonals cannot cross"
          : "is drawn over the passage" + where +
                ": a diagonal goes only into empty cells; for passages that cross diagonals, write the map in the "
                "dungeon language (the word dungeon after the size on the first line), where they join";
  return formatText("note: the diagonal from (%u, %u) to (%u, %u) %s\n", s.lastX, s.lastY, s.nextX, s.nextY,
                    advice.c_str());
}

}  // namespace gridwright
