// hgefont.h -- bitmap font: glyphs made from a font description file, text drawn and measured
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hge.h"
#include "hgefontfile.h"
#include "hgesprite.h"

// Alignment flags of Render, printf and printfb; only printfb reads the vertical part.
enum {
  HGETEXT_LEFT = 0,      // each line starts at x
  HGETEXT_RIGHT = 1,     // each line ends at x
  HGETEXT_CENTER = 2,    // each line is centred on x
  HGETEXT_HORZMASK = 3,  // the horizontal part; 3 itself draws as left
  HGETEXT_TOP = 0,       // printfb: the block starts at the top of the box
  HGETEXT_BOTTOM = 4,    // printfb: the block ends at the bottom of the box
  HGETEXT_MIDDLE = 8,    // printfb: the block is centred in the box
  HGETEXT_VERTMASK = 12, // the vertical part; 12 itself places as top
};

// A bitmap font: for each byte value an optional glyph sprite cut from the font's texture, with a
// space before and after it. The font owns its glyphs and every texture it loaded.
//
// The description file (read by hgeReadFontFile, hgefontfile.h) is text. Its first line is exactly
// "[HGEFONT]"; after it:
//   Bitmap=font1.png                 the texture, looked up in the font file's directory
//   Char=41,x,y,w,h,pre,post         a glyph: code in hexadecimal, or quoted as in Char="A",...
// Lines end at LF or CR; other lines are ignored. Integers missing from a short glyph line keep the
// values of the previous glyph line (0 on the first one). Limits of the reader:
//   - a line holds at most 255 characters; the rest of a longer line is dropped;
//   - a texture path (the font's directory plus the name) of 260 bytes or more is ignored, as is any
//     texture line without a readable name;
//   - a quoted code needs the quote, the character and the closing character; a line that ends
//     before that is ignored.
//
// Loading never throws; each failure leaves a usable font and one line in the log:
//   - a file that cannot be opened gives a font without glyphs: "Font <name> cannot be opened; ...";
//   - a file whose first line is not the header likewise: "Font <name> has incorrect format.";
//   - a texture that fails to load ends the reading, keeping the glyphs made so far: "Font <name>
//     cannot load its texture <path>; ...".
// Textures loaded by earlier "Bitmap" lines stay in use by their glyphs and are all freed with the
// font.
//
// Drawing: Render and printf draw each glyph with one RenderEx and allocate nothing. A byte without
// a glyph is drawn as '?', or skipped with no advance when '?' has none either; byte 10 starts a new
// line. Widths and line heights turned into whole pixels round half to even.
//
// Fonts draw on the engine's thread only: printf and printfb share one text buffer.
class hgeFont {
 public:
  // Reads the description file (through Resource_Load) and loads its texture with the mipmap flag.
  explicit hgeFont(const char* filename, bool mipmap = false);
  ~hgeFont();
  hgeFont(const hgeFont&) = delete;
  hgeFont& operator=(const hgeFont&) = delete;

  // Draws text with its first line's top at y and its start, end or centre at x.
  void Render(float x, float y, int align, const char* string);
  // Formats into the shared text buffer (cut at 1023 characters) and draws it like Render.
  void printf(float x, float y, int align, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  // Formats, breaks lines at spaces so each fits the width w where it can, and places the block in
  // the box (x, y, w, h) by the horizontal and vertical alignment. Text taller than the box runs out
  // of it. A single word wider than the box keeps a line of its own; when it is the last word the
  // text still ends there. The block height counts the lines as drawn, each break once.
  void printfb(float x, float y, float w, float h, int align, const char* format, ...)
      __attribute__((format(printf, 7, 8)));

  // Width in screen pixels of the first line, or of the widest line when multiline is true.
  float GetStringWidth(const char* string, bool multiline = true) const;

  // Passed on to every glyph.
  void SetColor(std::uint32_t color);
  void SetZ(float z);
  void SetBlendMode(int blend);
  // Text layout; the game keeps the values set by the constructor (1, 1, 0, 0, 1).
  void SetScale(float s) { scale = s; }
  void SetProportion(float p) { proportion = p; }
  void SetRotation(float rot) { rotation = rot; }
  void SetTracking(float t) { tracking = t; }
  void SetSpacing(float s) { spacing = s; }

  std::uint32_t GetColor() const { return color; }
  float GetZ() const { return z; }
  int GetBlendMode() const { return blend; }
  float GetScale() const { return scale; }
  float GetProportion() const { return proportion; }
  float GetRotation() const { return rotation; }
  float GetTracking() const { return tracking; }
  float GetSpacing() const { return spacing; }
  // The line height: the tallest glyph read.
  float GetHeight() const { return height; }
  // The texture of the last "Bitmap" line, 0 if none loaded.
  HTEXTURE GetTexture() const { return texture; }
  // The glyph of code c, null when it has none (no '?' fallback here).
  hgeSprite* GetSprite(unsigned char c) const { return glyphs[c]; }
  float GetPreWidth(unsigned char c) const { return preSpace[c]; }
  float GetPostWidth(unsigned char c) const { return postSpace[c]; }

 private:
  struct FileReader;

  void Load(const char* filename, bool mipmap);
  void SetGlyph(const hgeFontGlyph& glyph);
  int GlyphCode(unsigned char c) const;
  int BreakLines(char* text, float w) const;
  float LineWidth(const char** s) const;
  float PenStart(float x, int align, const char* line) const;

  HTEXTURE texture = 0;
  hgeSprite* glyphs[256] = {};
  float preSpace[256] = {};
  float postSpace[256] = {};
  float height = 0.0f;
  float scale = 1.0f;
  float proportion = 1.0f;
  float rotation = 0.0f;
  float tracking = 0.0f;
  float spacing = 1.0f;
  std::uint32_t color = 0xFFFFFFFF;
  float z = 0.5f;
  int blend = BLEND_DEFAULT;
  // Every texture loaded, the current one included, freed together with the font; a picture named again
  // is the texture already loaded from it.
  std::vector<HTEXTURE> loadedTextures;
  std::vector<std::pair<std::string, HTEXTURE>> texturesByName;

  static HGE* hge;
  static char textBuffer[1024];
};
