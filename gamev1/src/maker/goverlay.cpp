// goverlay.cpp -- the overlay's cell line, its grid lines and the numbers along the edges
#include "goverlay.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "gdraw.h"
#include "gmap.h"
#include "hgefont.h"
#include "dungeon/pieces.h"

namespace {

constexpr std::uint32_t kGridColor = 0x50FFFFFF;
constexpr std::uint32_t kLabelBand = 0xA0000000;
// Lines closer than this many pixels would hide the cells; numbers need room for five digits.
constexpr double kLineSpacing = 8.0;
constexpr double kLabelSpacing = 64.0;

// The smallest step of cells, 1 or a power of 10 (at least `least`), that is at least `pixels` apart.
std::int64_t StepFor(double cellPixels, double pixels, std::int64_t least) {
  std::int64_t step = least;
  while (static_cast<double>(step) * cellPixels < pixels && step < (std::int64_t{1} << 40)) step *= 10;
  return step;
}

// The cells of an axis that the screen shows, as a range of multiples of step.
struct Multiples {
  std::int64_t first;
  std::int64_t last;
};

Multiples VisibleMultiples(const GViewAxis& axis, std::int64_t step) {
  const double firstCell = std::max(0.0, std::floor(axis.CellAt(0)));
  const double lastCell = std::min(static_cast<double>(axis.cells), std::ceil(axis.CellAt(axis.screen)));
  return {static_cast<std::int64_t>(std::ceil(firstCell / static_cast<double>(step))),
          static_cast<std::int64_t>(std::floor(lastCell / static_cast<double>(step)))};
}

}  // namespace

std::string GCellLine(const GMap& map, const GViewAxis& columns, const GViewAxis& rows, float px, float py) {
  const double cx = std::floor(columns.CellAt(px)), cy = std::floor(rows.CellAt(py));
  if (!(cx >= 0 && cy >= 0 && cx < map.GetWidth() && cy < map.GetHeight())) return "Cell: -";
  const auto x = static_cast<std::uint32_t>(cx), y = static_cast<std::uint32_t>(cy);
  const std::uint32_t code = map.GetTile(x, y);
  const std::string_view name = dungeon::PieceOf(static_cast<std::uint8_t>(code < 256 ? code : 0)).name;
  char line[160];
  std::snprintf(line, sizeof line, "Cell: %u, %u  code %u%s%.*s", x, y, code, name.empty() || code > 255 ? "" : " ",
                code > 255 ? 0 : static_cast<int>(name.size()), name.data());
  return line;
}

// Cells are told apart by the line's own cell, not its text: two frames over one cell format once.
void GOverlay::DrawCellLine(hgeFont& font, float textX, float textY, const GMap& map, const GViewAxis& columns,
                            const GViewAxis& rows, float px, float py) {
  const double cx = std::floor(columns.CellAt(px)), cy = std::floor(rows.CellAt(py));
  const bool onMap = cx >= 0 && cy >= 0 && cx < map.GetWidth() && cy < map.GetHeight();
  const std::int64_t x = onMap ? static_cast<std::int64_t>(cx) : -2, y = onMap ? static_cast<std::int64_t>(cy) : -2;
  const std::uint32_t code = onMap ? map.GetTile(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) : 0;
  if (x != lineX || y != lineY || code != lineCode) {
    cellText.SetText(GCellLine(map, columns, rows, px, py));
    lineX = x, lineY = y, lineCode = code;
  }
  cellText.Draw(hge, font, textX, textY);
}

void GOverlay::DrawGrid(hgeFont* font, const GViewAxis& columns, const GViewAxis& rows, float textRight,
                        float textBottom) {
  if (columns.cells == 0 || rows.cells == 0) return;  // an empty map has no cells to number
  lines.Draw(columns, rows, StepFor(columns.cellPixels, kLineSpacing, 1), kGridColor);
  if (!font) return;
  const float height = font->GetHeight();
  const std::int64_t labelStep = StepFor(columns.cellPixels, kLabelSpacing, 10);
  // Drawn in the font's own colour: changing it recolours every glyph, twice a frame.
  std::size_t drawn = 0;
  const auto label = [&](float x, float y, std::int64_t number) {
    if (x < textRight && y < textBottom) return;
    if (drawn == labels.size()) labels.emplace_back();
    Label& shown = labels[drawn++];
    if (shown.number != number) {
      char text[24];
      shown.quads.SetText(std::string_view(text, std::to_chars(text, text + sizeof text, number).ptr));
      shown.number = number;
    }
    shown.quads.Prepare(*font);
    GFillRect(hge, x, y, x + shown.quads.Width() + 4, y + height, kLabelBand);
    shown.quads.Draw(hge, *font, x + 2, y);
  };
  const Multiples labelColumns = VisibleMultiples(columns, labelStep), labelRows = VisibleMultiples(rows, labelStep);
  for (std::int64_t k = labelColumns.first; k <= labelColumns.last; ++k)
    label(static_cast<float>(columns.ScreenOf(static_cast<double>(k * labelStep))) + 1, 0, k * labelStep);
  for (std::int64_t k = labelRows.first; k <= labelRows.last; ++k)
    label(0, static_cast<float>(rows.ScreenOf(static_cast<double>(k * labelStep))) + 1, k * labelStep);
}
