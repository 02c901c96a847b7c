// hgefont.cpp -- bitmap font: glyphs made from the description file, text drawn and measured
#include "hgefont.h"

#include <cassert>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

HGE* hgeFont::hge = nullptr;
char hgeFont::textBuffer[1024];

namespace {

constexpr unsigned char kFallback = '?';

// Whole-pixel conversion of widths and line heights: nearest, halves to even (the default rounding
// mode, which nothing in the program changes).
float Round(float v) { return std::nearbyint(v); }

}  // namespace

hgeFont::hgeFont(const char* filename, bool mipmap) {
  hge = hgeCreate(HGE_VERSION);
  Load(filename, mipmap);
}

hgeFont::~hgeFont() {
  for (hgeSprite*& glyph : glyphs) {
    delete glyph;
    glyph = nullptr;
  }
  for (HTEXTURE loaded : loadedTextures) hge->Texture_Free(loaded);
  hge->Release();
}

// Makes the font's textures and glyphs from the records of its description file, in file order.
struct hgeFont::FileReader final : hgeFontFileVisitor {
  FileReader(hgeFont& font, const char* filename, bool mipmap) : font(font), filename(filename), mipmap(mipmap) {}

  // A texture that fails to load ends the reading: the glyphs after its line would be cut from it.
  bool Texture(const char* path) override {
    for (const auto& [name, loaded] : font.texturesByName) {
      if (name != path) continue;
      font.texture = loaded;
      return true;
    }
    font.texture = hge->Texture_Load(path, 0, mipmap);
    if (!font.texture) {
      hge->System_Log("Font %s cannot load its texture %s; the characters after that line are missing.",
                      filename, path);
      return false;
    }
    for (HTEXTURE loaded : font.loadedTextures) {
      if (loaded == font.texture) return true;
    }
    font.loadedTextures.push_back(font.texture);
    font.texturesByName.emplace_back(path, font.texture);
    return true;
  }

  void Glyph(const hgeFontGlyph& glyph) override { font.SetGlyph(glyph); }

  hgeFont& font;
  const char* filename;
  bool mipmap;
};

// The engine's copy of the file goes back before any texture is loaded.
void hgeFont::Load(const char* filename, bool mipmap) {
  std::uint32_t size = 0;
  void* data = hge->Resource_Load(filename, &size);
  if (!data) {
    hge->System_Log("Font %s cannot be opened; its text is not shown.", filename);
    return;
  }
  std::unique_ptr<char[]> text(new (std::nothrow) char[size]);
  if (text) std::memcpy(text.get(), data, size);
  hge->Resource_Free(data);
  if (!text) return;

  FileReader reader(*this, filename, mipmap);
  if (!hgeReadFontFile(filename, text.get(), size, reader)) {
    hge->System_Log("Font %s has incorrect format.", filename);
  }
}

void hgeFont::SetGlyph(const hgeFontGlyph& glyph) {
  const auto h = static_cast<float>(glyph.h);
  delete glyphs[glyph.code];
  glyphs[glyph.code] = new hgeSprite(texture, static_cast<float>(glyph.x), static_cast<float>(glyph.y),
                                     static_cast<float>(glyph.w), h);
  preSpace[glyph.code] = static_cast<float>(glyph.pre);
  postSpace[glyph.code] = static_cast<float>(glyph.post);
  if (h > height) height = h;
}

// The glyph drawn for byte c: its own, else the question mark's; -1 when neither exists.
int hgeFont::GlyphCode(unsigned char c) const {
  if (glyphs[c]) return c;
  if (glyphs[kFallback]) return kFallback;
  return -1;
}

// Sum over the glyphs up to the end of the text or the next line feed, in glyph pixels; leaves *s
// there.
float hgeFont::LineWidth(const char** s) const {
  float line = 0.0f;
  const char* p = *s;
  for (; *p != '\0' && *p != '\n'; ++p) {
    const int g = GlyphCode(static_cast<unsigned char>(*p));
    if (g < 0) continue;
    line += postSpace[g] + preSpace[g] + tracking + glyphs[g]->GetWidth();
  }
  *s = p;
  return line;
}

float hgeFont::GetStringWidth(const char* string, bool multiline) const {
  float widest = 0.0f;
  const char* p = string;
  while (*p != '\0') {
    const float line = LineWidth(&p);
    if (!multiline) return line * proportion * scale;
    if (line > widest) widest = line;
    while (*p == '\n' || *p == '\r') ++p;
  }
  return widest * proportion * scale;
}

// Where the pen starts the line beginning at line, for the horizontal alignment a.
float hgeFont::PenStart(float x, int a, const char* line) const {
  if (a == HGETEXT_RIGHT) return x - GetStringWidth(line, false);
  if (a == HGETEXT_CENTER) return x - Round(GetStringWidth(line, false) / 2);
  return x;
}

void hgeFont::Render(float x, float y, int align, const char* string) {
  const int a = align & HGETEXT_HORZMASK;
  float px = PenStart(x, a, string);
  for (const char* p = string; *p != '\0'; ++p) {
    if (*p == '\n') {
      y += Round(spacing * scale * height);
      px = PenStart(x, a, p + 1);
      continue;
    }
    const int g = GlyphCode(static_cast<unsigned char>(*p));
    if (g < 0) continue;
    px += preSpace[g] * proportion * scale;
    glyphs[g]->RenderEx(px, y, rotation, proportion * scale, scale);
    px += (glyphs[g]->GetWidth() + postSpace[g] + tracking) * proportion * scale;
  }
}

namespace {

// Formats into buffer, cutting the result to fit; a formatting error leaves an empty text.
template <std::size_t N>
void FormatInto(char (&buffer)[N], const char* format, va_list args) {
  if (std::vsnprintf(buffer, N, format, args) < 0) buffer[0] = '\0';
  buffer[N - 1] = '\0';
}

}  // namespace

void hgeFont::printf(float x, float y, int align, const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatInto(textBuffer, format, args);
  va_end(args);
  Render(x, y, align, textBuffer);
}

void hgeFont::printfb(float x, float y, float w, float h, int align, const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatInto(textBuffer, format, args);
  va_end(args);

  const int lines = BreakLines(textBuffer, w);
  const float blockHeight = static_cast<float>(lines) * spacing * scale * height;
  float tx = x;
  if ((align & HGETEXT_HORZMASK) == HGETEXT_RIGHT) tx = x + w;
  if ((align & HGETEXT_HORZMASK) == HGETEXT_CENTER) tx = x + Round(w / 2);
  float ty = y;
  if ((align & HGETEXT_VERTMASK) == HGETEXT_BOTTOM) ty = y + (h - blockHeight);
  if ((align & HGETEXT_VERTMASK) == HGETEXT_MIDDLE) ty = y + Round((h - blockHeight) / 2);
  Render(tx, ty, align, textBuffer);
}

// Turns spaces (or, for a word wider than w on its own, the space after it) into line feeds so
// that each line fits w where it can; returns the number of lines. A word too wide for the box that
// ends the text ends it: the text is never written past its end.
int hgeFont::BreakLines(char* text, float w) const {
  char* lineStart = text;
  char* word = text;
  char* separator = nullptr;
  int lines = 0;
  for (;;) {
    char* e = word;
    while (*e != '\0' && *e != ' ' && *e != '\n') ++e;
    const char end = *e;
    *e = '\0';
    const float m = GetStringWidth(lineStart, true);
    *e = end;
    bool broken = false;
    if (m > w && word == lineStart && end != '\0') {
      *e = '\n';
      lineStart = e + 1;
      broken = true;
      ++lines;
    } else if (m > w && word != lineStart) {
      assert(separator);
      *separator = '\n';
      lineStart = separator + 1;
      ++lines;
    }
    if (*e == '\0') return lines + 1;
    if (*e == '\n') {
      if (!broken) ++lines;
      separator = e;
      lineStart = word = e + 1;
    } else {
      separator = e;
      word = e + 1;
    }
  }
}

void hgeFont::SetColor(std::uint32_t c) {
  color = c;
  for (hgeSprite* glyph : glyphs) {
    if (glyph) glyph->SetColor(c, -1);
  }
}

void hgeFont::SetZ(float depth) {
  z = depth;
  for (hgeSprite* glyph : glyphs) {
    if (glyph) glyph->SetZ(depth, -1);
  }
}

void hgeFont::SetBlendMode(int mode) {
  blend = mode;
  for (hgeSprite* glyph : glyphs) {
    if (glyph) glyph->SetBlendMode(mode);
  }
}
