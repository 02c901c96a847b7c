// gridwright_reference.cpp -- the description read line by line, each segment drawn into a whole grid as it is
// read, then an in-place fix-up pass, one cell at a time
#include "gridwright_reference.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "format.h"

namespace gridwright::reference {
namespace {

struct Grid {
  uint32_t gridWidth = 0;
  uint32_t gridHeight = 0;
  std::vector<uint8_t> cells;

  uint8_t& cellAt(uint32_t x, uint32_t y) {
    assert(x < gridWidth && y < gridHeight);
    return cells[size_t(y) * gridWidth + x];
  }
  uint8_t cellOrEmpty(int64_t x, int64_t y) {
    return x < 0 || y < 0 || x >= gridWidth || y >= gridHeight ? 0 : cellAt(uint32_t(x), uint32_t(y));
  }
};

// The combination rules: what a cell holding old becomes when newCode is written, or -1 for an error.
int combine(unsigned newCode, unsigned old) {
  if (newCode == 0) return 0;
  if (newCode >= 12) return old == 0 ? int(newCode) : -1;
  if (old == 0 || old >= 12 || old == newCode) return int(newCode);
  return 11;
}

struct StepCell {
  int dx, dy, code;
};

// The four cells of a diagonal step, by direction: right and down, right and up, left and down, left and up.
const StepCell kStepCells[4][4] = {
    {{0, 0, 14}, {1, 0, 15}, {0, 1, 18}, {1, 1, 19}},
    {{0, 0, 16}, {0, -1, 12}, {1, 0, 17}, {1, -1, 13}},
    {{0, 0, 13}, {0, 1, 17}, {-1, 0, 12}, {-1, 1, 16}},
    {{0, 0, 19}, {-1, 0, 18}, {0, -1, 15}, {-1, -1, 14}},
};

class Drawing {
 public:
  // goOn: a combination error leaves its cell as it was and the drawing goes on, the first one kept.
  Drawing(Grid& grid, bool goOn = false) : grid(grid), goOn(goOn) {}

  // Draws the segment between two different points of the grid; false after a combination error, whose
  // message is then set.
  bool Draw(uint32_t lastX, uint32_t lastY, uint32_t nextX, uint32_t nextY) {
    if (nextX == lastX) {
      for (uint32_t y = std::min(lastY, nextY); y <= std::max(lastY, nextY); ++y) SetStraight(nextX, y, 2);
      return true;
    }
    if (nextY == lastY) {
      for (uint32_t x = std::min(lastX, nextX); x <= std::max(lastX, nextX); ++x) SetStraight(x, nextY, 1);
      return true;
    }
    int sx = nextX > lastX ? 1 : -1, sy = nextY > lastY ? 1 : -1;
    const StepCell* cells = kStepCells[(sx > 0 ? 0 : 2) + (sy > 0 ? 0 : 1)];
    Set(lastX, lastY, 0);
    for (int64_t y = lastY; y != int64_t(nextY); y += sy) {
      int64_t x = (y - lastY) * 2 * sx / sy + lastX;
      for (int c = 0; c < 4; ++c)
        if (!Set(uint32_t(x + cells[c].dx), uint32_t(y + cells[c].dy), unsigned(cells[c].code))) return false;
    }
    return Set(nextX, nextY, 1);
  }

  std::string message;
  std::string cut;  // the first cell where a straight replaced a diagonal's quarter, as a warning

 private:
  bool Set(uint32_t x, uint32_t y, unsigned code) {
    uint8_t& cell = grid.cellAt(x, y);
    int result = combine(code, cell);
    if (result < 0) {
      if (message.empty())
        message = formatText("ERROR: invalid surface combination at (%d, %d): new=%u, old=%u\n", int32_t(x),
                             int32_t(y), code, unsigned(cell));
      return goOn;
    }
    cell = uint8_t(result);
    return true;
  }

  void SetStraight(uint32_t x, uint32_t y, unsigned code) {
    if (cut.empty() && grid.cellAt(x, y) >= 12)
      cut = formatText("warning: this straight passage cuts an earlier diagonal at (%u, %u), replacing its cells\n",
                       x, y);
    Set(x, y, code);
  }

  Grid& grid;
  bool goOn;
};

// What a code becomes when its left, right, upper or lower neighbour is closed; -1: no entry.
const int kFixRules[24][4] = {
    {-1, -1, -1, -1}, {21, 20, -1, -1}, {-1, -1, 23, 22}, {22, -1, 20, -1}, {23, -1, -1, 20},
    {-1, 22, 21, -1}, {-1, 23, -1, 21}, {5, 3, 1, -1},    {6, 4, -1, 1},    {2, -1, 4, 3},
    {-1, 2, 6, 5},    {10, 9, 8, 7},    {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1},
    {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1},
    {0, -1, -1, -1},  {-1, 0, -1, -1},  {-1, -1, 0, -1},  {-1, -1, -1, 0},
};

bool closedBeside(uint8_t code) {
  return code == 0 || code == 2 || code == 12 || code == 15 || code == 17 || code == 18;
}
bool closedAboveOrBelow(uint8_t code) { return code == 0 || code == 1; }

void fixCell(Grid& grid, uint32_t x, uint32_t y) {
  int a = grid.cellAt(x, y);
  if (a == 0 || (a >= 12 && a <= 19)) return;
  const bool closed[4] = {closedBeside(grid.cellOrEmpty(int64_t(x) - 1, y)),
                          closedBeside(grid.cellOrEmpty(int64_t(x) + 1, y)),
                          closedAboveOrBelow(grid.cellOrEmpty(x, int64_t(y) - 1)),
                          closedAboveOrBelow(grid.cellOrEmpty(x, int64_t(y) + 1))};
  for (int side = 0; side < 4; ++side)
    if (closed[side] && kFixRules[a][side] >= 0) a = kFixRules[a][side];
  grid.cellAt(x, y) = uint8_t(a);
}

// A number as the description writes it: white space, an optional sign, decimal digits.
struct Number {
  bool negative = false;
  std::string digits;  // without leading zeros

  // Whether a 32-bit value holds it: at most 2^32 - 1, or, after a minus, at most 2^31.
  bool Held() const {
    const std::string limit = negative ? "2147483648" : "4294967295";
    return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
  }
  // The value, wrapped modulo 2^32 after a minus; above every grid when no 32-bit value holds it.
  uint64_t Value() const {
    if (!Held()) return UINT64_MAX;
    uint64_t value = digits.empty() ? 0 : std::stoull(digits);
    return negative ? ((uint64_t(1) << 32) - value) & 0xFFFFFFFF : value;
  }
  std::string Text() const { return Held() ? std::to_string(Value()) : Written(); }
  // As written, without a plus sign or leading zeros.
  std::string Written() const { return digits.empty() ? "0" : (negative ? "-" : "") + digits; }
};

// Reads a number at text[at], before length; false when no digit follows the white space and the sign.
bool readNumber(const char* text, size_t length, size_t& at, Number& number) {
  size_t p = at;
  while (p < length && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
  number = Number();
  if (p < length && (text[p] == '+' || text[p] == '-')) number.negative = text[p++] == '-';
  if (p == length || !std::isdigit(static_cast<unsigned char>(text[p]))) return false;
  for (; p < length && std::isdigit(static_cast<unsigned char>(text[p])); ++p)
    if (!number.digits.empty() || text[p] != '0') number.digits += text[p];
  at = p;
  return true;
}

bool readPair(const char* text, size_t length, size_t& at, Number& x, Number& y) {
  size_t p = at;
  if (!readNumber(text, length, p, x) || !readNumber(text, length, p, y)) return false;
  at = p;
  return true;
}

// Reads at most 2048 characters, up to and with a line end, into lineBuf; length counts every character
// read, zero bytes included. False at the end of the input.
bool readPiece(std::FILE* input, char (&lineBuf)[2049], size_t& length) {
  long before = std::ftell(input);
  if (!std::fgets(lineBuf, sizeof lineBuf, input)) return false;
  length = size_t(std::ftell(input) - before);
  return true;
}

class Compiler {
 public:
  // With findings, every error and cut goes there and the compile goes on after each.
  Compiler(std::FILE* input, uint64_t maxCells, std::vector<std::string>* findings = nullptr)
      : input(input), maxCells(maxCells), findings(findings) {}

  Status Compile(std::string& gridFile, std::string& message) {
    Status status = ReadDimensions(message);
    if (status != kOk) return status;
    while (readPiece(input, lineBuf, length)) {
      status = DrawPolyline(message);
      if (status != kOk) return status;
      if (lineBuf[length - 1] == '\n') ++line;
    }
    for (uint32_t y = 0; y < grid.gridHeight; ++y)
      for (uint32_t x = 0; x < grid.gridWidth; ++x) fixCell(grid, x, y);
    uint32_t w = grid.gridWidth, h = grid.gridHeight;
    gridFile = {char(w & 0xFF), char((w >> 8) & 0xFF), char(h & 0xFF), char((h >> 8) & 0xFF)};
    gridFile.append(grid.cells.begin(), grid.cells.end());
    return kOk;
  }

 private:
  Status ReadDimensions(std::string& message) {
    Number width, height;
    size_t at = 0;
    if (!readPiece(input, lineBuf, length) || !readPair(lineBuf, length, at, width, height)) {
      message = "ERROR: Cannot load grid dimensions";
      return kDimensionsError;
    }
    if (width.Value() > 65535 || height.Value() > 65535) {
      message = formatText("ERROR: grid size %s x %s is too large: width and height must be at most 65535\n",
                           width.Text().c_str(), height.Text().c_str());
      return kSizeError;
    }
    grid.gridWidth = uint32_t(width.Value());
    grid.gridHeight = uint32_t(height.Value());
    if (uint64_t(grid.gridWidth) * grid.gridHeight > maxCells) {
      message = formatText("ERROR: cannot allocate a grid of %u x %u cells\n", grid.gridWidth, grid.gridHeight);
      return kSizeError;
    }
    grid.cells.assign(size_t(grid.gridWidth) * grid.gridHeight, 0);
    if (lineBuf[length - 1] == '\n') ++line;
    return kOk;
  }

  // Draws the piece in lineBuf as a polyline, segment by segment as its points are read.
  Status DrawPolyline(std::string& message) {
    uint32_t lastX = 0, lastY = 0;
    Number x, y;
    bool first = true;
    for (size_t at = 0; at < length && readPair(lineBuf, length, at, x, y);) {
      if (x.Value() >= grid.gridWidth || y.Value() >= grid.gridHeight) {
        message = formatText("ERROR: point (%s, %s) on line %llu is outside the %u x %u grid\n", x.Written().c_str(),
                             y.Written().c_str(), static_cast<unsigned long long>(line), grid.gridWidth,
                             grid.gridHeight);
        if (!Found(message)) return kOutsideError;
        first = true;
        continue;
      }
      uint32_t nextX = uint32_t(x.Value()), nextY = uint32_t(y.Value());
      int64_t dx = int64_t(nextX) - lastX, dy = int64_t(nextY) - lastY;
      if (first || (dx == 0 && dy == 0)) {
        // The first point, or one repeated: nothing to draw.
      } else if (dx != 0 && dy != 0 && std::abs(dx) != 2 * std::abs(dy)) {
        message = formatText("ERROR: wrong line direction from (%d, %d) to (%d, %d)\n", int32_t(lastX),
                             int32_t(lastY), int32_t(nextX), int32_t(nextY));
        if (!Found(message)) return kDirectionError;
      } else {
        Drawing drawing(grid, findings != nullptr);
        bool drawn = drawing.Draw(lastX, lastY, nextX, nextY);
        message = drawing.message;
        if (!drawn) return kCombinationError;
        if (!message.empty()) Found(message);
        if (!drawing.cut.empty()) Found(drawing.cut);
      }
      first = false;
      lastX = nextX;
      lastY = nextY;
    }
    return kOk;
  }

  // Keeps what was found, with its line; false when nothing is kept and the compile ends at an error.
  bool Found(const std::string& text) {
    if (findings) findings->push_back(std::to_string(line) + ": " + text);
    return findings != nullptr;
  }

  std::FILE* input;
  uint64_t maxCells;
  std::vector<std::string>* findings;
  Grid grid;
  char lineBuf[2049] = {};
  size_t length = 0;
  uint64_t line = 1;  // the description's line that lineBuf comes from
};

}  // namespace

Status compileBuffer(const void* description, size_t size, std::string& gridFile, std::string& message,
                     uint64_t maxCells) {
  gridFile.clear();
  std::FILE* input = fmemopen(const_cast<void*>(description), size, "r");
  if (!input) {
    message = formatText("ERROR: cannot open memory streams: %s\n", std::strerror(errno));
    return kReadError;
  }
  Status status = Compiler(input, maxCells).Compile(gridFile, message);
  std::fclose(input);
  return status;
}

std::vector<std::string> findAllErrors(const void* description, size_t size, uint64_t maxCells) {
  std::vector<std::string> findings;
  std::FILE* input = fmemopen(const_cast<void*>(description), size, "r");
  if (!input) return findings;
  std::string message, gridFile;
  Status status = Compiler(input, maxCells, &findings).Compile(gridFile, message);
  std::fclose(input);
  if (status != kOk) findings.insert(findings.begin(), "1: " + message);
  return findings;
}

}  // namespace gridwright::reference
