// hgefontfile.h -- the font description file read into texture and glyph records, without an engine
#pragma once

#include <cstddef>

// One "Char" line: the glyph's code and its six integers (source rectangle, space before and after).
struct hgeFontGlyph {
  int code = 0;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int pre = 0;
  int post = 0;
};

// Receives the records of a description file in file order.
class hgeFontFileVisitor {
 public:
  virtual ~hgeFontFileVisitor() = default;
  // A "Bitmap" line; path is the name placed in the font file's directory, shorter than 260 bytes.
  // Returning false ends the reading.
  virtual bool Texture(const char* path) = 0;
  virtual void Glyph(const hgeFontGlyph& glyph) = 0;
};

// Reads text, size bytes or up to its first zero byte, as the description file named filename (whose
// directory texture names are placed in). False, with nothing visited, when the first line is not
// exactly "[HGEFONT]". Lines that are neither a readable texture line nor a glyph line with a code
// from 0 to 255 are skipped; see hgefont.h for the format.
bool hgeReadFontFile(const char* filename, const char* text, std::size_t size, hgeFontFileVisitor& visitor);
