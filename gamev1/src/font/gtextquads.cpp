// gtextquads.cpp -- laying a line of text out into glyph quads, and drawing them at a place
#include "gtextquads.h"

#include "hgefont.h"

namespace {

// Text passes through three stages: SetText stores it, Layout builds glyph quads relative to the
// origin, and Place copies them to the drawing position. Draw repeats only the stages whose input
// has changed. Fonts that fail the check below are drawn directly, because Layout ignores scale,
// proportion, rotation and tracking.
bool PlainLayout(const hgeFont& font) {
  return font.GetScale() == 1.0f && font.GetProportion() == 1.0f && font.GetRotation() == 0.0f &&
         font.GetTracking() == 0.0f;
}

}  // namespace

void GTextQuads::SetText(std::string_view wanted) {
  if (laidOutText && wanted == text) return;
  text.assign(wanted);
  laidOutText = false;
}

// A byte without a glyph is drawn as '?', or left out when '?' has none either, as the font does.
void GTextQuads::Layout(const hgeFont& font) {
  laidOutText = true;
  laidOutFont = &font;
  color = font.GetColor();
  quads.clear();
  // Emptying this makes its size differ from that of quads, so Draw places the new layout even at
  // an unchanged position.
  placed.clear();
  float pen = 0.0f;
  for (const char c : text) {
    unsigned char code = static_cast<unsigned char>(c);
    if (!font.GetSprite(code)) code = '?';
    const hgeSprite* glyph = font.GetSprite(code);
    if (!glyph) continue;
    pen += font.GetPreWidth(code);
    float hotX = 0.0f, hotY = 0.0f;
    glyph->GetHotSpot(&hotX, &hotY);
    hgeQuad quad = glyph->GetQuad();
    const float left = pen - hotX, top = -hotY, right = left + glyph->GetWidth(), bottom = top + glyph->GetHeight();
    // Width() takes v[1].x as the right edge, so the top-right corner must stay second.
    const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) {
      quad.v[i].x = corners[i][0];
      quad.v[i].y = corners[i][1];
    }
    quads.push_back(quad);
    pen += glyph->GetWidth() + font.GetPostWidth(code);
  }
}

void GTextQuads::Prepare(const hgeFont& font) {
  if (!laidOutText || laidOutFont != &font || color != font.GetColor()) Layout(font);
}

void GTextQuads::Place(float x, float y) {
  placed = quads;
  for (hgeQuad& quad : placed) {
    for (hgeVertex& v : quad.v) v.x += x, v.y += y;
  }
  placedX = x, placedY = y;
}

void GTextQuads::Draw(HGE* hge, hgeFont& font, float x, float y) {
  if (!PlainLayout(font)) {
    font.Render(x, y, HGETEXT_LEFT, text.c_str());
    return;
  }
  // Must run before the size test below, since a new layout empties placed.
  Prepare(font);
  if (placed.size() != quads.size() || x != placedX || y != placedY) Place(x, y);
  for (const hgeQuad& quad : placed) hge->Gfx_RenderQuad(&quad);
}
