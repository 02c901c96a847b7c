// gtextquads.cpp -- laying a line of text out into glyph quads, and drawing them at a place
#include "gtextquads.h"

#include "hgefont.h"

namespace {

bool PlainLayout(const hgeFont& font) {
  return font.GetScale() == 1.0f && font.GetProportion() == 1.0f && font.GetRotation() == 0.0f &&
         font.GetTracking() == 0.0f;
}

}  // namespace

// A byte without a glyph is drawn as '?', or left out when '?' has none either, as the font does.
void GTextQuads::Layout(const hgeFont& font, std::string_view text) {
  laidOut.assign(text);
  laidOutFont = &font;
  color = font.GetColor();
  quads.clear();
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
    const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) {
      quad.v[i].x = corners[i][0];
      quad.v[i].y = corners[i][1];
    }
    quads.push_back(quad);
    pen += glyph->GetWidth() + font.GetPostWidth(code);
  }
}

void GTextQuads::Prepare(const hgeFont& font, std::string_view text) {
  if (laidOutFont != &font || color != font.GetColor() || text != laidOut) Layout(font, text);
}

void GTextQuads::Draw(HGE* hge, hgeFont& font, float x, float y, std::string_view text) {
  if (!PlainLayout(font)) {
    const std::string copy(text);
    font.Render(x, y, HGETEXT_LEFT, copy.c_str());
    return;
  }
  Prepare(font, text);
  for (hgeQuad quad : quads) {
    for (hgeVertex& v : quad.v) v.x += x, v.y += y;
    hge->Gfx_RenderQuad(&quad);
  }
}
