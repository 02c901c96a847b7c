// hgefontfile.cpp -- the font description file read into texture and glyph records, without an engine
#include "hgefontfile.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kLineSize = 256;  // longest line kept: 255 characters and the terminator
constexpr std::size_t kPathSize = 260;  // longest texture path: 259 bytes and the terminator
constexpr char kHeader[] = "[HGEFONT]";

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
const char* ReadLine(const char* pos, const char* end, char* line) {
  if (pos == end) return nullptr;
  std::size_t n = 0;
  for (; pos != end && *pos != '\n' && *pos != '\r'; ++pos) {
    if (n < kLineSize - 1) line[n++] = *pos;
  }
  line[n] = '\0';
  while (pos != end && (*pos == '\n' || *pos == '\r')) ++pos;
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

// A glyph line's record; false when it has no "=" or no valid code. values are x, y, w, h, pre and
// post, kept from one glyph line to the next so that a short line reuses the previous line's.
bool ReadGlyphLine(const char* line, int (&values)[6], hgeFontGlyph& glyph) {
  const char* p = std::strchr(line, '=');
  if (!p) return false;
  ++p;
  const int code = ReadCode(&p);
  if (code < 0) return false;
  ReadGlyphValues(p, values);
  glyph = {code, values[0], values[1], values[2], values[3], values[4], values[5]};
  return true;
}

}  // namespace

bool hgeReadFontFile(const char* filename, const char* text, std::size_t size, hgeFontFileVisitor& visitor) {
  const void* zero = size != 0 ? std::memchr(text, '\0', size) : nullptr;
  const char* end = zero ? static_cast<const char*>(zero) : text + size;
  char line[kLineSize];
  const char* pos = ReadLine(text, end, line);
  if (!pos || std::strcmp(line, kHeader) != 0) return false;
  int values[6] = {};
  while ((pos = ReadLine(pos, end, line)) != nullptr) {
    if (StartsWith(line, "Bitmap")) {
      char path[kPathSize];
      if (TexturePath(filename, line, path) && !visitor.Texture(path)) return true;
    } else if (StartsWith(line, "Char")) {
      hgeFontGlyph glyph;
      if (ReadGlyphLine(line, values, glyph)) visitor.Glyph(glyph);
    }
  }
  return true;
}
