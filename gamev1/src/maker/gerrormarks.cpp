// gerrormarks.cpp -- reading the places out of an error message, and drawing them
#include "gerrormarks.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>

#include "gdraw.h"

namespace {

constexpr std::uint32_t kMarkColor = 0xFFFF3030;
constexpr float kFrameWidth = 3.0f;
constexpr std::int64_t kFar = std::int64_t{1} << 40;  // numbers beyond any grid are kept this far out

bool Digit(char c, int base) {
  return base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '9';
}

// A number at p: optional sign, then decimal digits or 0x and hexadecimal ones. Saturates far outside
// any grid rather than overflowing.
bool ReadNumber(std::string_view text, std::size_t& p, std::int64_t& value) {
  std::size_t at = p;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  int base = 10;
  if (at + 2 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
      Digit(text[at + 2], 16)) {
    base = 16;
    at += 2;
  }
  if (at >= text.size() || !Digit(text[at], base)) return false;
  std::int64_t number = 0;
  for (; at < text.size() && Digit(text[at], base); ++at) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
    number = std::min(kFar, number * base + (c >= 'a' ? c - 'a' + 10 : c - '0'));
  }
  value = negative ? -number : number;
  p = at;
  return true;
}

void SkipSpaces(std::string_view text, std::size_t& p) {
  while (p < text.size() && text[p] == ' ') ++p;
}

// "(X, Y)" at p, which is at the opening parenthesis.
bool ReadPoint(std::string_view text, std::size_t& p, GMarkedCell& cell) {
  std::size_t at = p + 1;
  SkipSpaces(text, at);
  if (!ReadNumber(text, at, cell.x)) return false;
  SkipSpaces(text, at);
  if (at >= text.size() || text[at] != ',') return false;
  ++at;
  SkipSpaces(text, at);
  if (!ReadNumber(text, at, cell.y)) return false;
  SkipSpaces(text, at);
  if (at >= text.size() || text[at] != ')') return false;
  p = at + 1;
  return true;
}

bool EndsWithWord(std::string_view text, std::size_t end, std::string_view word) {
  while (end > 0 && text[end - 1] == ' ') --end;
  return end >= word.size() && text.substr(end - word.size(), word.size()) == word;
}

// "outside the W x H grid": the size of the grid a point outside it was measured against.
void ReadGrid(std::string_view message, std::uint32_t& width, std::uint32_t& height) {
  constexpr std::string_view kOutside = "outside the ";
  const std::size_t found = message.find(kOutside);
  if (found == std::string_view::npos) return;
  std::size_t p = found + kOutside.size();
  std::int64_t w = 0, h = 0;
  if (!ReadNumber(message, p, w) || message.substr(p, 3) != " x ") return;
  p += 3;
  if (!ReadNumber(message, p, h) || message.substr(p, 5) != " grid" || w <= 0 || h <= 0) return;
  constexpr std::int64_t kMost = 0xFFFFFFFF;
  width = static_cast<std::uint32_t>(std::min(w, kMost));
  height = static_cast<std::uint32_t>(std::min(h, kMost));
}

}  // namespace

GErrorMarks GErrorMarks::Parse(std::string_view message) {
  GErrorMarks marks;
  bool afterFrom = false;
  for (std::size_t p = 0; p < message.size(); ++p) {
    if (message[p] != '(') continue;
    const std::size_t start = p;
    GMarkedCell cell;
    if (!ReadPoint(message, p, cell)) continue;
    // The point after "from (...) to" ends a line that begins at the point before it.
    if (afterFrom && EndsWithWord(message, start, "to")) marks.joins.push_back(marks.cells.size() - 1);
    afterFrom = EndsWithWord(message, start, "from");
    marks.cells.push_back(cell);
    --p;
  }
  ReadGrid(message, marks.gridWidth, marks.gridHeight);
  return marks;
}

GMarkedCell GErrorMarks::OnGrid(GMarkedCell cell, std::uint32_t width, std::uint32_t height) {
  const auto most = [](std::uint32_t side) { return std::max<std::int64_t>(std::int64_t{side} - 1, 0); };
  return {std::clamp<std::int64_t>(cell.x, 0, most(width)), std::clamp<std::int64_t>(cell.y, 0, most(height))};
}

GMarkedCell GErrorMarks::Place(GMarkedCell cell, std::uint32_t width, std::uint32_t height) const {
  if (gridWidth != 0 && gridHeight != 0) cell = OnGrid(cell, gridWidth, gridHeight);
  return OnGrid(cell, width, height);
}

void GErrorMarks::Draw(HGE* hge, const GViewAxis& columns, const GViewAxis& rows) const {
  const auto centre = [&](const GMarkedCell& c) {
    const GMarkedCell on = Place(c, columns.cells, rows.cells);
    return std::pair(static_cast<float>(columns.ScreenOf(static_cast<double>(on.x) + 0.5)),
                     static_cast<float>(rows.ScreenOf(static_cast<double>(on.y) + 0.5)));
  };
  for (std::size_t join : joins) {
    const auto [x1, y1] = centre(cells[join]);
    const auto [x2, y2] = centre(cells[join + 1]);
    GDrawLine(hge, x1, y1, x2, y2, kFrameWidth, kMarkColor);
  }
  // A frame never shrinks below a few pixels, so a mark stays in sight when zoomed far out.
  const float side = std::max(columns.cellPixels, 6.0f);
  for (const GMarkedCell& cell : cells) {
    const auto [x, y] = centre(cell);
    GDrawFrame(hge, x - side / 2, y - side / 2, x + side / 2, y + side / 2, kFrameWidth, kMarkColor);
  }
}
