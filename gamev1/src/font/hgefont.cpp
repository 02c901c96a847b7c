// hgefont.cpp -- bitmap font: loads a font description, draws and measures text
#include "hgefont.h"

#include <cassert>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

HGE* hgeFont::hge = nullptr;
char hgeFont::textBuffer[1024];

namespace {

constexpr std::size_t kLineSize = 256;  // longest line kept: 255 characters and the terminator
constexpr std::size_t kPathSize = 260;  // longest texture path: 259 bytes and the terminator
constexpr char kHeader[] = "[HGEFONT]";
constexpr unsigned char kFallback = '?';

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipSpace(const char* p) {
  while (IsSpace(*p)) ++p;
  return p;
}

bool StartsWith(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// Copies the line at pos into line (cut to its first 255 characters) and returns the start of the
// next one, past every line end that follows; null at the end of the text, leaving line untouched.
const char* ReadLine(const char* pos, char* line) {
  if (*pos == '\0') return nullptr;
  std::size_t n = 0;
  for (; *pos != '\0' && *pos != '\n' && *pos != '\r'; ++pos) {
    if (n < kLineSize - 1) line[n++] = *pos;
  }
  line[n] = '\0';
  while (*pos == '\n' || *pos == '\r') ++pos;
  return pos;
}

// Reads "Bitmap = name" into path as the name placed in the directory of the font file (up to its
// last backslash or, without one, its last slash). False when there is no name or no room for it.
bool TexturePath(const char* filename, const char* line, char (&path)[kPathSize]) {
  const char* p = SkipSpace(line + std::strlen("Bitmap"));
  if (*p != '=') return false;
  const char* name = SkipSpace(p + 1);
  std::size_t nameLength = 0;
  while (name[nameLength] != '\0' && !IsSpace(name[nameLength])) ++nameLength;
  if (nameLength == 0) return false;
  const char* separator = std::strrchr(filename, '\\');
  if (!separator) separator = std::strrchr(filename, '/');
  const std::size_t dirLength = separator ? static_cast<std::size_t>(separator - filename) + 1 : 0;
  if (dirLength + nameLength >= kPathSize) return false;
  std::memcpy(path, filename, dirLength);
  std::memcpy(path + dirLength, name, nameLength);
  path[dirLength + nameLength] = '\0';
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the code after the "=": quoted ("A", closing character not tested) or a run of hexadecimal
// digits in a 32-bit value whose high bits shift out. Sets *p past it; -1 when the line has no
// valid code.
int ReadCode(const char** p) {
  const char* s = *p;
  while (*s == ' ') ++s;
  if (*s == '"') {
    if (s[1] == '\0' || s[2] == '\0') return -1;
    *p = s + 3;
    return static_cast<unsigned char>(s[1]);
  }
  std::uint32_t value = 0;
  for (int digit; (digit = HexDigit(*s)) >= 0; ++s) value = (value << 4) | static_cast<std::uint32_t>(digit);
  *p = s;
  const auto code = static_cast<std::int32_t>(value);
  return code >= 0 && code <= 255 ? code : -1;
}

// A signed decimal integer after optional whitespace, clamped to the range of int. False, with *p
// unchanged, when there are no digits.
bool ReadInt(const char** p, int* out) {
  const char* s = SkipSpace(*p);
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  if (*s < '0' || *s > '9') return false;
  long long value = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    if (value <= INT_MAX) value = value * 10 + (*s - '0');
  }
  if (negative) value = -value;
  *out = static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
  *p = s;
  return true;
}

// Reads up to six ", integer" items into values, stopping at the first that does not match.
void ReadGlyphValues(const char* p, int (&values)[6]) {
  for (int& value : values) {
    p = SkipSpace(p);
    if (*p != ',') return;
    ++p;
    if (!ReadInt(&p, &value)) return;
  }
}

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

void hgeFont::Load(const char* filename, bool mipmap) {
  std::uint32_t size = 0;
  void* data = hge->Resource_Load(filename, &size);
  if (!data) return;
  std::unique_ptr<char[]> text(new (std::nothrow) char[std::size_t{size} + 1]);
  if (text) {
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
  }
  hge->Resource_Free(data);
  if (!text) return;

  char line[kLineSize];
  const char* pos = ReadLine(text.get(), line);
  if (!pos || std::strcmp(line, kHeader) != 0) {
    hge->System_Log("Font %s has incorrect format.", filename);
    return;
  }
  int values[6] = {};  // x, y, w, h, pre, post; kept from one glyph line to the next
  while ((pos = ReadLine(pos, line)) != nullptr) {
    if (StartsWith(line, "Bitmap")) {
      if (!ReadTextureLine(filename, line, mipmap)) return;
    } else if (StartsWith(line, "Char")) {
      ReadGlyphLine(line, values);
    }
  }
}

// False when the texture failed to load, which ends the reading.
bool hgeFont::ReadTextureLine(const char* filename, const char* line, bool mipmap) {
  char path[kPathSize];
  if (!TexturePath(filename, line, path)) return true;
  texture = hge->Texture_Load(path, 0, mipmap);
  if (!texture) return false;
  for (HTEXTURE loaded : loadedTextures) {
    if (loaded == texture) return true;
  }
  loadedTextures.push_back(texture);
  return true;
}

void hgeFont::ReadGlyphLine(const char* line, int (&values)[6]) {
  const char* p = std::strchr(line, '=');
  if (!p) return;
  ++p;
  const int code = ReadCode(&p);
  if (code < 0) return;
  ReadGlyphValues(p, values);
  SetGlyph(code, values);
}

void hgeFont::SetGlyph(int code, const int (&values)[6]) {
  const auto [x, y, w, h, pre, post] = values;
  delete glyphs[code];
  glyphs[code] = new hgeSprite(texture, static_cast<float>(x), static_cast<float>(y),
                               static_cast<float>(w), static_cast<float>(h));
  preSpace[code] = static_cast<float>(pre);
  postSpace[code] = static_cast<float>(post);
  if (static_cast<float>(h) > height) height = static_cast<float>(h);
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
