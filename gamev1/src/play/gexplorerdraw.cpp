// gexplorerdraw.cpp -- the explorer on screen: its picture, the line of figures, the exit panel, the message
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dungeon/atlas_slots.h"
#include "gdraw.h"
#include "gexplorer.h"
#include "gmap.h"
#include "hgefont.h"

namespace {

constexpr float kTextLeft = 10.0f;
constexpr std::uint32_t kMessageColor = 0xFFFF6040;
constexpr std::uint32_t kPanelColor = 0xE0101018;
constexpr std::uint32_t kPanelEdgeColor = 0xFFC0A040;
// The marker drawn when the atlas has no explorer picture: a bright diamond with a dark rim.
constexpr std::uint32_t kMarkerColor = 0xFFFFB020;
constexpr std::uint32_t kMarkerRimColor = 0xFF201000;

// A diamond in the cell of `size` pixels whose top-left corner is at (sx, sy), inset by `inset` sixty-fourths
// of the cell.
void Diamond(HGE* hge, float sx, float sy, float size, float inset, std::uint32_t color) {
  const float mid = size / 2.0f;
  inset = inset * size / static_cast<float>(GMap::cellSize);
  const float corners[4][2] = {
      {sx + mid, sy + inset}, {sx + size - inset, sy + mid}, {sx + mid, sy + size - inset}, {sx + inset, sy + mid}};
  GFillQuad(hge, corners, color);
}

// Appends text, or a whole number not below 0, to a line being built; the line of figures is built
// by hand, since formatting it with printf would cost as much as drawing it.
char* Put(char* at, const char* text) {
  while (*text != '\0') *at++ = *text++;
  return at;
}
char* Put(char* at, int number) {
  char digits[12];
  int count = 0;
  unsigned value = number < 0 ? 0u : static_cast<unsigned>(number);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *at++ = digits[--count];
  return at;
}

// Appends " NAME" for each name while it fits before limit; a name that does not ends the list in "...".
char* PutNames(char* at, const std::vector<std::string>& names, const char* limit) {
  for (const std::string& name : names) {
    if (at + 1 + static_cast<std::ptrdiff_t>(name.size()) > limit - 4) return Put(at, " ...");
    at = Put(Put(at, " "), name.c_str());
  }
  return at;
}

}  // namespace

// The explorer's picture from the atlas, at its slot after the pieces and objects; false when the atlas
// is too short to hold it. Its texture coordinates are worked out once per atlas.
bool GExplorer::AtlasPicture(const GMap& map, float sx, float sy, float size) const {
  const HTEXTURE texture = map.GetTexture();
  if (texture == 0) return false;
  if (texture != picture.texture) {
    picture.texture = texture;
    const auto width = static_cast<std::uint32_t>(hge->Texture_GetWidth(texture));
    const auto height = static_cast<std::uint32_t>(hge->Texture_GetHeight(texture));
    const int slot = dungeon::ExplorerSlot();
    picture.fits = dungeon::AtlasHolds(slot, width, height);
    if (picture.fits) {
      const dungeon::AtlasRect rect = dungeon::AtlasSlotRect(slot, width, height);
      const float uv[4][2] = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
      for (int i = 0; i < 4; ++i) {
        picture.quad.v[i].tx = uv[i][0];
        picture.quad.v[i].ty = uv[i][1];
      }
      picture.quad.tex = texture;
    }
  }
  if (!picture.fits) return false;
  const float corners[4][2] = {{sx, sy}, {sx + size, sy}, {sx + size, sy + size}, {sx, sy + size}};
  GSetCorners(picture.quad, corners, 0xFFFFFFFF);
  hge->Gfx_RenderQuad(&picture.quad);
  return true;
}

float GExplorer::Draw(GMap& map, hgeFont* font, float centerX, float centerY, float top) const {
  if (placed && x < map.GetWidth() && y < map.GetHeight()) {
    float sx = 0.0f, sy = 0.0f;
    map.ScreenOf(centerX, centerY, DrawnX(), DrawnY(), &sx, &sy);
    // Never smaller than a pixel, so the explorer stays in sight on a map zoomed far out.
    const float size = std::max(map.ViewCellSize(), 1.0f);
    if (!AtlasPicture(map, sx, sy, size)) {
      Diamond(hge, sx, sy, size, 10.0f, kMarkerRimColor);
      Diamond(hge, sx, sy, size, 14.0f, kMarkerColor);
    }
  }
  if (!font) return top;
  const float next = top + 20.0f;
  if (!message.empty()) {
    const std::uint32_t color = font->GetColor();
    font->SetColor(kMessageColor);
    font->printf(kTextLeft, top, HGETEXT_LEFT, "%s", message.c_str());
    font->SetColor(color);
  }
  if (mode == Mode::Camera) return message.empty() ? top : next;
  font->Render(kTextLeft, top, HGETEXT_LEFT, StatusLine());
  if (mode == Mode::AtExit) DrawPanel(font);
  return next;
}

// Formatted again only when a figure shown changes: the time does so ten times a second.
const char* GExplorer::StatusLine() const {
  const Figures now{treasureFound, treasureTotal, KeysHeld(), keyNamesChanged,
                    static_cast<int>(std::lround(seconds * 10.0f)), fog.SeenPercent()};
  if (!(now == statusFigures) || statusText[0] == '\0') {
    statusFigures = now;
    // "Treasure 1/3  Keys 0  42.5 s  37% seen", the named keys after their count: "Keys 2 red blue"
    char* at = Put(Put(Put(Put(statusText, "Treasure "), now.found), "/"), now.total);
    at = PutNames(Put(Put(at, "  Keys "), now.keys), keyNames, statusText + kStatusLength - 48);
    at = Put(Put(at, "  "), now.tenths / 10);
    at = Put(Put(Put(Put(Put(at, "."), now.tenths % 10), " s  "), now.percent), "% seen");
    *at = '\0';
  }
  return statusText;
}

// The level's figures in a box in the middle of the screen.
void GExplorer::DrawPanel(hgeFont* font) const {
  const float width = static_cast<float>(hge->System_GetState(HGE_SCREENWIDTH));
  const float height = static_cast<float>(hge->System_GetState(HGE_SCREENHEIGHT));
  const float line = font->GetHeight() > 0.0f ? font->GetHeight() + 4.0f : 24.0f;
  const float boxW = 360.0f, boxH = 7.0f * line + 24.0f;
  const float left = (width - boxW) / 2.0f, top = (height - boxH) / 2.0f;
  GFillRect(hge, left - 2.0f, top - 2.0f, left + boxW + 2.0f, top + boxH + 2.0f, kPanelEdgeColor);
  GFillRect(hge, left, top, left + boxW, top + boxH, kPanelColor);
  const float mid = width / 2.0f;
  float y0 = top + 12.0f;
  font->printf(mid, y0, HGETEXT_CENTER, "You reached the exit!");
  font->printf(mid, y0 += 1.5f * line, HGETEXT_CENTER, "Treasure %d of %d", treasureFound, treasureTotal);
  font->printf(mid, y0 += line, HGETEXT_CENTER, "Keys held %d", KeysHeld());
  font->printf(mid, y0 += line, HGETEXT_CENTER, "Time %.1f s", static_cast<double>(seconds));
  font->printf(mid, y0 += line, HGETEXT_CENTER, "Seen %d%%", fog.SeenPercent());
  font->printf(mid, y0 += 1.5f * line, HGETEXT_CENTER, "Press Enter to play again");
}
