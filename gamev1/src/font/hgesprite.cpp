// hgesprite.cpp -- a rectangle cut from a texture, drawn as one quad
#include "hgesprite.h"

#include <cassert>
#include <cmath>
#include <utility>

HGE* hgeSprite::hge = nullptr;

namespace {

// The texture's size as the divisor of its texture coordinates; 1 x 1 for no texture.
void TextureSize(HGE* hge, HTEXTURE texture, float* w, float* h) {
  *w = texture ? static_cast<float>(hge->Texture_GetWidth(texture, false)) : 1.0f;
  *h = texture ? static_cast<float>(hge->Texture_GetHeight(texture, false)) : 1.0f;
}

void SwapTexCoords(hgeVertex& a, hgeVertex& b) {
  std::swap(a.tx, b.tx);
  std::swap(a.ty, b.ty);
}

// Corner offsets from the drawing position before rotation: (a1, b1) top-left, (a2, b2) bottom-right.
struct Extent {
  float a1, b1, a2, b2;
};

// Writes the four corners, turned by (c, s) when rotated, moved to (x, y), into xs and ys.
void Corners(const Extent& e, float x, float y, float rot, float* xs, float* ys) {
  const float as[4] = {e.a1, e.a2, e.a2, e.a1};
  const float bs[4] = {e.b1, e.b1, e.b2, e.b2};
  if (rot == 0.0f) {
    for (int i = 0; i < 4; ++i) {
      xs[i] = as[i] + x;
      ys[i] = bs[i] + y;
    }
    return;
  }
  const float c = std::cos(rot);
  const float s = std::sin(rot);
  for (int i = 0; i < 4; ++i) {
    xs[i] = as[i] * c - bs[i] * s + x;
    ys[i] = as[i] * s + bs[i] * c + y;
  }
}

}  // namespace

hgeSprite::hgeSprite(HTEXTURE texture, float x, float y, float w, float h)
    : texX(x), texY(y), width(w), height(h) {
  hge = hgeCreate(HGE_VERSION);
  TextureSize(hge, texture, &texWidth, &texHeight);
  quad.tex = texture;
  quad.blend = BLEND_DEFAULT;
  SetTexCoords(x, y, w, h);
  for (hgeVertex& v : quad.v) {
    v.z = 0.5f;
    v.col = 0xFFFFFFFF;
  }
}

hgeSprite::hgeSprite(const hgeSprite& other)
    : quad(other.quad), texX(other.texX), texY(other.texY), width(other.width), height(other.height),
      texWidth(other.texWidth), texHeight(other.texHeight), hotX(other.hotX), hotY(other.hotY),
      flipX(other.flipX), flipY(other.flipY), flipHotSpot(other.flipHotSpot) {
  hge = hgeCreate(HGE_VERSION);
}

hgeSprite::~hgeSprite() { hge->Release(); }

void hgeSprite::SetCorners(float left, float top, float right, float bottom) {
  quad.v[0].x = left;  quad.v[0].y = top;
  quad.v[1].x = right; quad.v[1].y = top;
  quad.v[2].x = right; quad.v[2].y = bottom;
  quad.v[3].x = left;  quad.v[3].y = bottom;
}

void hgeSprite::SetTexCoords(float x, float y, float w, float h) {
  const float left = x / texWidth, top = y / texHeight;
  const float right = (x + w) / texWidth, bottom = (y + h) / texHeight;
  quad.v[0].tx = left;  quad.v[0].ty = top;
  quad.v[1].tx = right; quad.v[1].ty = top;
  quad.v[2].tx = right; quad.v[2].ty = bottom;
  quad.v[3].tx = left;  quad.v[3].ty = bottom;
}

void hgeSprite::Render(float x, float y) {
  SetCorners(x - hotX, y - hotY, x + width - hotX, y + height - hotY);
  hge->Gfx_RenderQuad(&quad);
}

void hgeSprite::RenderEx(float x, float y, float rot, float hscale, float vscale) {
  if (vscale == 0.0f) vscale = hscale;
  const Extent e{-hotX * hscale, -hotY * vscale, (width - hotX) * hscale, (height - hotY) * vscale};
  float xs[4], ys[4];
  Corners(e, x, y, rot, xs, ys);
  for (int i = 0; i < 4; ++i) {
    quad.v[i].x = xs[i];
    quad.v[i].y = ys[i];
  }
  hge->Gfx_RenderQuad(&quad);
}

void hgeSprite::RenderStretch(float x1, float y1, float x2, float y2) {
  SetCorners(x1, y1, x2, y2);
  hge->Gfx_RenderQuad(&quad);
}

void hgeSprite::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
  quad.v[0].x = x0; quad.v[0].y = y0;
  quad.v[1].x = x1; quad.v[1].y = y1;
  quad.v[2].x = x2; quad.v[2].y = y2;
  quad.v[3].x = x3; quad.v[3].y = y3;
  hge->Gfx_RenderQuad(&quad);
}

void hgeSprite::SetTexture(HTEXTURE texture) {
  quad.tex = texture;
  float tw, th;
  TextureSize(hge, texture, &tw, &th);
  if (tw == texWidth && th == texHeight) return;
  // Corners 0 and 2 carry any flip, so rebuilding from them keeps it.
  const float p = quad.v[0].tx * texWidth, q = quad.v[0].ty * texHeight;
  const float r = quad.v[2].tx * texWidth, t = quad.v[2].ty * texHeight;
  texWidth = tw;
  texHeight = th;
  quad.v[0].tx = p / tw; quad.v[3].tx = p / tw;
  quad.v[0].ty = q / th; quad.v[1].ty = q / th;
  quad.v[1].tx = r / tw; quad.v[2].tx = r / tw;
  quad.v[2].ty = t / th; quad.v[3].ty = t / th;
}

void hgeSprite::SetTextureRect(float x, float y, float w, float h, bool adjustSize) {
  texX = x;
  texY = y;
  if (adjustSize) {
    width = w;
    height = h;
  }
  SetTexCoords(x, y, w, h);
  const bool fx = flipX, fy = flipY, fh = flipHotSpot;
  flipX = flipY = false;
  SetFlip(fx, fy, fh);
}

void hgeSprite::SetFlip(bool fx, bool fy, bool fh) {
  // Undo the hot spot's mirroring under the old setting, then mirror it under the new one; both
  // steps see the flips as they were when the call began.
  if (flipHotSpot && flipX) hotX = width - hotX;
  if (flipHotSpot && flipY) hotY = height - hotY;
  flipHotSpot = fh;
  if (flipHotSpot && flipX) hotX = width - hotX;
  if (flipHotSpot && flipY) hotY = height - hotY;
  if (fx != flipX) {
    SwapTexCoords(quad.v[0], quad.v[1]);
    SwapTexCoords(quad.v[3], quad.v[2]);
    flipX = !flipX;
  }
  if (fy != flipY) {
    SwapTexCoords(quad.v[0], quad.v[3]);
    SwapTexCoords(quad.v[1], quad.v[2]);
    flipY = !flipY;
  }
}

// Stores value in field of corner i, or of all four corners when i is -1.
template <typename T>
void hgeSprite::SetVertexField(T hgeVertex::*field, T value, int i) {
  assert(i >= -1 && i <= 3);
  if (i < -1 || i > 3) return;  // never write outside the quad, even without assertions
  if (i != -1) {
    quad.v[i].*field = value;
    return;
  }
  for (hgeVertex& v : quad.v) v.*field = value;
}

const hgeVertex& hgeSprite::Corner(int i) const {
  assert(i >= 0 && i <= 3);
  return i >= 0 && i <= 3 ? quad.v[i] : quad.v[0];  // never read outside the quad, even without assertions
}

void hgeSprite::SetColor(std::uint32_t color, int i) { SetVertexField(&hgeVertex::col, color, i); }

void hgeSprite::SetZ(float z, int i) { SetVertexField(&hgeVertex::z, z, i); }

void hgeSprite::GetTextureRect(float* x, float* y, float* w, float* h) const {
  *x = texX;
  *y = texY;
  *w = width;
  *h = height;
}

void hgeSprite::GetHotSpot(float* x, float* y) const {
  *x = hotX;
  *y = hotY;
}

void hgeSprite::GetFlip(bool* x, bool* y) const {
  *x = flipX;
  *y = flipY;
}

hgeRect* hgeSprite::GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale,
                                     hgeRect* rect) const {
  rect->Clear();
  const Extent e{-hotX * hscale, -hotY * vscale, (width - hotX) * hscale, (height - hotY) * vscale};
  float xs[4], ys[4];
  Corners(e, x, y, rot, xs, ys);
  for (int i = 0; i < 4; ++i) rect->Encapsulate(xs[i], ys[i]);
  return rect;
}
