// gtextquads.h -- a line of text laid out into quads once and drawn from them while it stays the same
#pragma once

#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

#include "hge.h"

class hgeFont;

// The overlay redraws the same few texts every frame. Laid out once, as hgeFont::Render lays out one
// left-aligned line, and placed once at a spot, a text costs one quad handed over per glyph instead of
// a glyph drawn afresh; a text that moves is placed again, which is one copy of its quads.
class GTextQuads {
 public:
  // The text to draw from now on; it is laid out again only when it differs from the last.
  void SetText(std::string_view text);
  // Lays the text out unless it is laid out already in this font and the font's colour; Draw does so
  // itself.
  void Prepare(const hgeFont& font);
  // Draws the text with its top-left at (x, y) in the font's colour. A font with a scale, proportion,
  // rotation or tracking of its own draws the text itself.
  void Draw(HGE* hge, hgeFont& font, float x, float y);
  // The width of the text laid out last, to the right edge of its last glyph.
  float Width() const { return quads.empty() ? 0.0f : quads.back().v[1].x; }

 private:
  void Layout(const hgeFont& font);
  void Place(float x, float y);

  std::string text;
  bool laidOutText = false;  // quads hold text, as opposed to a text set since
  const hgeFont* laidOutFont = nullptr;
  std::uint32_t color = 0;
  std::vector<hgeQuad> quads;  // with the text's top-left at (0, 0)
  // The quads moved to (placedX, placedY), what the engine is handed; empty when not yet placed.
  std::vector<hgeQuad> placed;
  float placedX = 0.0f, placedY = 0.0f;
};
