// gmakerview.h -- the map maker's view of the game: zoom, overview, overlay, error marks and warnings
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gerrormarks.h"
#include "goverlay.h"
#include "goverview.h"
#include "gview.h"
#include "gzoom.h"
#include "hge.h"

class GArtWatch;
struct GCellMask;
class GMap;
class GMapLoop;
class hgeFont;

// What the map maker adds to the frame. The game object calls it at three places: Update after the
// camera moved and before the clamp, DrawMap in place of the map's own drawing, DrawText after the two
// text lines. Without its keys it changes nothing: the map is drawn at 64 pixels a cell as always.
//
// Keys: F2 shows or hides the overlay; F3 moves the view to the first cell an error marks; Ctrl+wheel,
// '-' and '=' (and the keypad's) halve or double a cell on screen, '0' goes back to 64 pixels.
class GMakerView {
 public:
  GMakerView(HGE* hge, GMapLoop& loop) : hge(hge), loop(loop), overview(hge), grid(hge) {}

  // While exploring, the zoom goes no further out than the cells can be drawn one by one under the fog.
  void Update(GMap& map, float* centerX, float* centerY, bool exploring = false);
  // With a mask (the explorer's fog), only the cells it shows are drawn, never the overview picture.
  void DrawMap(GMap& map, hgeFont* font, float centerX, float centerY, const GCellMask* mask = nullptr);
  // The overlay's cell line at `top` when the overlay is shown; returns where the next line may go.
  float DrawCellLine(hgeFont* font, const GMap* map, float centerX, float centerY, float top);
  // From `top` down: the failed load's error band, the art's error line and the warnings.
  void DrawText(hgeFont* font, const GArtWatch* art, float top);

  bool OverlayShown() const { return overlay; }
  void ShowOverlay(bool shown) { overlay = shown; }
  GZoom& Zoom() { return zoom; }
  GOverview& Overview() { return overview; }
  const GErrorMarks& Marks() const { return marks; }

  // Where the text drawn over the map begins: the third line of the overlay, then the error band.
  static constexpr float kThirdLine = 50.0f;
  static constexpr float kTextRight = 330.0f;

 private:
  GViewAxis Columns(const GMap& map, float centerX) const;
  GViewAxis Rows(const GMap& map, float centerY) const;
  void ZoomKeys(GMap& map, float* centerX, float* centerY, int limit);
  void GoToFirstMark(const GMap& map, float* centerX, float* centerY);
  void FollowLoop();
  void FollowOverview(const GMap& map);
  void DrawWarnings(hgeFont* font, float top) const;
  float DrawArtError(hgeFont* font, const GArtWatch* art, float top) const;
  float DrawBand(hgeFont& font, const std::vector<std::string>& lines, std::uint32_t textColor, float top) const;
  std::vector<std::string> Wrapped(const hgeFont& font, const std::string& text) const;

  HGE* hge;
  GMapLoop& loop;
  GZoom zoom;
  GOverview overview;
  GOverlay grid;
  GViewAxis overlayColumns, overlayRows;  // the axes the overlay's grid was drawn on last
  bool overlay = false;
  GErrorMarks marks;
  std::string markedError;
  std::uint64_t mapsSeen = 0;  // the loop's count of maps shown when the overview was last made stale
};
