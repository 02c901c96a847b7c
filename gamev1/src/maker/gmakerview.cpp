// gmakerview.cpp -- the map maker's keys, and what the view draws under and over the game's text
#include "gmakerview.h"

#include <charconv>
#include <string_view>
#include <utility>

#include "gartwatch.h"
#include "gdraw.h"
#include "gmap.h"
#include "gmaploop.h"
#include "goverlay.h"
#include "gwraptext.h"
#include "hgefont.h"

namespace {

// Below this many pixels a cell, the map is drawn from its overview picture.
constexpr float kOverviewBelow = 8.0f;
// While the overview picture of a large map is being made, the atlas draws the map down to this many
// pixels a cell; smaller cells would be too many quads a frame, and the screen waits dark for the picture.
constexpr float kAtlasWhileComing = 4.0f;
// The deepest level while exploring: 8 pixels a cell, the smallest drawn cell by cell.
constexpr int kExploringDeepest = 3;

constexpr std::uint32_t kWarningColor = 0xFFFFE040;
constexpr std::uint32_t kErrorColor = 0xFFFF4040;
constexpr std::uint32_t kBandColor = 0xD0000000;
constexpr std::size_t kWarningLines = 5;
constexpr float kTextLeft = 10.0f;

}  // namespace

// Zoom steps asked for by the keys in this frame: in for ZoomIn, out for ZoomOut.
int GMakerView::KeySteps() const {
  int steps = 0;
  if (GBindingPressed(hge, bindings.zoomIn)) ++steps;
  if (GBindingPressed(hge, bindings.zoomOut)) --steps;
  return steps;
}

namespace {

// The warnings a report kept, and those it only counted in its last line ("NAME: stopped after 100
// warnings; 999900 more warnings not shown"), which is not a warning of its own.
std::pair<std::size_t, std::uint64_t> CountWarnings(const std::vector<std::string>& warnings) {
  static constexpr std::string_view kTail = " more warnings not shown";
  if (warnings.empty()) return {0, 0};
  const std::string_view last = warnings.back();
  const std::size_t semicolon = last.rfind("; ");
  if (last.size() < kTail.size() || last.substr(last.size() - kTail.size()) != kTail || semicolon == std::string::npos ||
      last.find(": stopped after ") == std::string::npos)
    return {warnings.size(), warnings.size()};
  std::uint64_t unshown = 0;
  const char* digits = last.data() + semicolon + 2;
  const char* end = last.data() + last.size() - kTail.size();
  if (std::from_chars(digits, end, unshown).ptr != end) return {warnings.size(), warnings.size()};
  return {warnings.size() - 1, warnings.size() - 1 + unshown};
}

}  // namespace

GViewAxis GMakerView::Columns(const GMap& map, float centerX) const {
  return {static_cast<std::uint32_t>(hge->System_GetState(HGE_SCREENWIDTH)), map.GetWidth(), zoom.CellPixels(),
          centerX};
}

GViewAxis GMakerView::Rows(const GMap& map, float centerY) const {
  return {static_cast<std::uint32_t>(hge->System_GetState(HGE_SCREENHEIGHT)), map.GetHeight(), zoom.CellPixels(),
          centerY};
}

void GMakerView::Update(GMap& map, float* centerX, float* centerY, bool exploring) {
  FollowLoop();
  if (GBindingPressed(hge, bindings.overlay)) overlay = !overlay;
  if (GBindingPressed(hge, bindings.firstMark) && !marks.Empty()) GoToFirstMark(map, centerX, centerY);
  ZoomKeys(map, centerX, centerY, exploring ? kExploringDeepest : -1);
  map.SetViewCellSize(zoom.CellPixels());
  FollowOverview(map);
}

// The overview picture is made the first time the zoom goes below 8 pixels a cell on a map, not with
// the map: a map maker who never zooms out never waits for it. A small map's comes at once; until a
// large map's comes, the map is drawn from the atlas.
void GMakerView::FollowOverview(const GMap& map) {
  if (zoom.CellPixels() < kOverviewBelow && !overview.Ready()) loop.WantOverview(map);
  if (loop.HasNewOverview()) overview.Take(loop.TakeOverview());
}

// A map shown whole stays centred wherever the camera is: the zoom comes in until the view can move,
// then the first marked cell goes to the middle.
void GMakerView::GoToFirstMark(const GMap& map, float* centerX, float* centerY) {
  while (zoom.Level() > 0 && Columns(map, *centerX).Fits() && Rows(map, *centerY).Fits())
    zoom.SetLevel(zoom.Level() - 1, zoom.Level());
  const GMarkedCell first = marks.Place(marks.cells.front(), map.GetWidth(), map.GetHeight());
  *centerX = static_cast<float>(first.x) + 0.5f;
  *centerY = static_cast<float>(first.y) + 0.5f;
}

// The keys keep the map point in the middle of the screen where it is (the centre, on a map larger than
// the screen); the wheel keeps the point under the pointer.
void GMakerView::ZoomKeys(GMap& map, float* centerX, float* centerY, int limit) {
  const GViewAxis columns = Columns(map, *centerX), rows = Rows(map, *centerY);
  int deepest = GZoom::DeepestLevel(map.GetWidth(), map.GetHeight(), columns.screen, rows.screen);
  if (limit >= 0 && deepest > limit) deepest = limit;
  if (zoom.Level() > deepest) zoom.SetLevel(deepest, deepest);
  const int keySteps = GBindingPressed(hge, bindings.zoomReset) ? zoom.Level() : KeySteps();
  if (keySteps != 0) {
    const float middleX = static_cast<float>(columns.screen / 2), middleY = static_cast<float>(rows.screen / 2);
    zoom.Step(keySteps, deepest, columns, rows, middleX, middleY, centerX, centerY);
  }
  const int wheel = GBindingHeld(hge, bindings.wheelZoom) ? hge->Input_GetMouseWheel() : 0;
  if (wheel != 0) {
    float px = 0.0f, py = 0.0f;
    hge->Input_GetMousePos(&px, &py);
    zoom.Step(wheel, deepest, columns, rows, px, py, centerX, centerY);
  }
}

// A new map makes the overview picture of the last one stale; a new error brings its marks, and a load
// takes them away.
void GMakerView::FollowLoop() {
  if (loop.MapsShown() != mapsSeen) {
    mapsSeen = loop.MapsShown();
    overview.Take(GOverviewPixels{});
  }
  if (loop.Error() != markedError) {
    markedError = loop.Error();
    marks = GErrorMarks::Parse(markedError);
  }
}

void GMakerView::DrawMap(GMap& map, hgeFont* font, float centerX, float centerY, const GCellMask* mask) {
  const GViewAxis columns = Columns(map, centerX), rows = Rows(map, centerY);
  const bool small = zoom.CellPixels() < kOverviewBelow;
  if (!mask && small && overview.Ready())
    overview.Draw(columns, rows);
  else if (mask || !small || !loop.OverviewComing() || zoom.CellPixels() >= kAtlasWhileComing)
    map.Render(centerX, centerY, mask);
  if (overlay) {
    overlayColumns = columns, overlayRows = rows;
    grid.DrawGrid(font, overlayColumns, overlayRows, kTextRight, kThirdLine + 20.0f);
  }
  marks.Draw(hge, columns, rows);
}

float GMakerView::DrawCellLine(hgeFont* font, const GMap* map, float centerX, float centerY, float top) {
  if (!overlay || !font || !map) return top;
  // A pointer outside the window is over no cell: far off the map stands for it.
  float px = -1.0e9f, py = -1.0e9f;
  if (hge->Input_IsMouseOver()) hge->Input_GetMousePos(&px, &py);
  // The grid's axes, their origins worked out already, unless the view changed since.
  const GViewAxis columns = Columns(*map, centerX), rows = Rows(*map, centerY);
  grid.DrawCellLine(*font, 10, top, *map, columns.SameAs(overlayColumns) ? overlayColumns : columns,
                    rows.SameAs(overlayRows) ? overlayRows : rows, px, py);
  return top + 20.0f;
}

void GMakerView::DrawText(hgeFont* font, const GArtWatch* art, float top) {
  const float bandEnd = loop.Draw(font, top);
  top = DrawArtError(font, art, bandEnd > top ? bandEnd + 8.0f : top);
  DrawWarnings(font, top);
}

// Lines of one colour on the dark band, from top down; returns where the band ends.
float GMakerView::DrawBand(hgeFont& font, const std::vector<std::string>& lines, std::uint32_t textColor,
                           float top) const {
  const float lineHeight = font.GetHeight() > 0.0f ? font.GetHeight() : 20.0f;
  const float width = static_cast<float>(hge->System_GetState(HGE_SCREENWIDTH));
  const float bottom = top + static_cast<float>(lines.size()) * lineHeight;
  GFillRect(hge, 0.0f, top - 4.0f, width, bottom + 4.0f, kBandColor);
  const std::uint32_t color = font.GetColor();
  font.SetColor(textColor);
  for (std::size_t i = 0; i < lines.size(); ++i)
    font.Render(kTextLeft, top + static_cast<float>(i) * lineHeight, HGETEXT_LEFT, lines[i].c_str());
  font.SetColor(color);
  return bottom;
}

// Text wider than the window is broken at its spaces rather than cut at the window's edge.
std::vector<std::string> GMakerView::Wrapped(const hgeFont& font, const std::string& text) const {
  return GWrapText(font, text, static_cast<float>(hge->System_GetState(HGE_SCREENWIDTH)) - 2.0f * kTextLeft);
}

// The art's error in red on the dark band; returns where the next text may start.
float GMakerView::DrawArtError(hgeFont* font, const GArtWatch* art, float top) const {
  if (!art || !font) return top;
  const std::string error = art->Error();
  if (error.empty()) return top;
  return DrawBand(*font, Wrapped(*font, error), kErrorColor, top) + 12.0f;
}

// Up to five warnings, then how many more there are.
void GMakerView::DrawWarnings(hgeFont* font, float top) const {
  const std::vector<std::string>& warnings = loop.Warnings();
  if (warnings.empty() || !font) return;
  const auto [kept, total] = CountWarnings(warnings);
  const std::size_t shown = std::min(kept, kWarningLines);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < shown; ++i)
    for (std::string& line : Wrapped(*font, warnings[i])) lines.push_back(std::move(line));
  if (total > shown) lines.push_back("and " + std::to_string(total - shown) + " more");
  DrawBand(*font, lines, kWarningColor, top);
}
