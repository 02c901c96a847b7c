// hgesprite.h -- a rectangle cut from a texture, drawn as one quad
#pragma once

#include <cstdint>

#include "hge.h"
#include "hgerect.h"

// A sprite keeps its quad ready between draws: texture coordinates, corner colours and depths, blend
// mode. Every draw writes only the four corner positions into that quad and hands it to
// Gfx_RenderQuad, so drawing allocates nothing. The hot spot is the point of the sprite (in sprite
// pixels from its top-left corner) that lands on the drawing position.
//
// A sprite never frees its texture. Each live sprite holds one engine reference. With texture 0 the
// texture size is taken as 1 x 1, so texture coordinates stay in pixels.
class hgeSprite {
 public:
  // Cuts the rectangle (x, y, w, h), in texture pixels, from texture (0 for none).
  hgeSprite(HTEXTURE texture, float x, float y, float w, float h);
  // Copies everything, quad and flips included, and takes its own engine reference.
  hgeSprite(const hgeSprite& other);
  hgeSprite& operator=(const hgeSprite& other) = default;
  ~hgeSprite();

  // Draws with the hot spot at (x, y).
  void Render(float x, float y);
  // Draws with the hot spot at (x, y), scaled about it and turned by rot radians (clockwise on a
  // screen whose y grows downwards). A vscale of 0 means vscale = hscale.
  void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f);
  // Draws onto the rectangle (x1, y1)-(x2, y2), hot spot ignored.
  void RenderStretch(float x1, float y1, float x2, float y2);
  // Draws with corner i (0 top-left, then clockwise) at (xi, yi).
  void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);

  // Changes the texture; texture coordinates are renormalised when the size differs, so a flipped
  // sprite stays flipped. The source rectangle and the size are kept.
  void SetTexture(HTEXTURE texture);
  // Cuts a new rectangle from the texture. The size changes only with adjustSize; the texture
  // coordinates always come from w and h. Flips are laid onto the new coordinates again.
  void SetTextureRect(float x, float y, float w, float h, bool adjustSize = true);
  // Sets the flips. With flipHotSpot the hot spot is mirrored together with the flips.
  void SetFlip(bool flipX, bool flipY, bool flipHotSpot = false);
  // Colour and depth of corner i (0 to 3), or of all four corners with i = -1; any other index is a
  // programming error (asserted) that changes nothing.
  void SetColor(std::uint32_t color, int i = -1);
  void SetZ(float z, int i = -1);
  void SetBlendMode(int blend) { quad.blend = blend; }

  float GetWidth() const { return width; }
  float GetHeight() const { return height; }
  HTEXTURE GetTexture() const { return quad.tex; }
  void GetTextureRect(float* x, float* y, float* w, float* h) const;
  void GetHotSpot(float* x, float* y) const;
  void GetFlip(bool* x, bool* y) const;
  // Colour and depth of corner i, 0 to 3; any other index is a programming error (asserted) that
  // reads corner 0.
  std::uint32_t GetColor(int i = 0) const { return Corner(i).col; }
  float GetZ(int i = 0) const { return Corner(i).z; }
  int GetBlendMode() const { return quad.blend; }
  // The quad as it was last drawn: corner positions of the last draw, current texture coordinates.
  const hgeQuad& GetQuad() const { return quad; }

  // The box around the sprite drawn as RenderEx would draw it, written into rect and returned. Unlike
  // RenderEx, a vscale of 0 is used as it is. The sprite is not changed.
  hgeRect* GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale, hgeRect* rect) const;

 private:
  const hgeVertex& Corner(int i) const;
  void SetCorners(float left, float top, float right, float bottom);
  template <typename T>
  void SetVertexField(T hgeVertex::*field, T value, int i);
  void SetTexCoords(float x, float y, float w, float h);

  hgeQuad quad{};
  float texX = 0.0f;
  float texY = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float texWidth = 1.0f;
  float texHeight = 1.0f;
  float hotX = 0.0f;
  float hotY = 0.0f;
  bool flipX = false;
  bool flipY = false;
  bool flipHotSpot = false;

  static HGE* hge;
};
