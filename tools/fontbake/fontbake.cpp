// fontbake.cpp -- renders a TrueType face into a glyph texture (PNG) and a font description file
//
//   fontbake [--size PX] [--first CODE] [--last CODE] [--padding PX] [--outline PX] FONT OUT.fnt
//
// Each byte value from --first to --last (Latin-1 code points) that the face has a picture for gets
// a rectangle in the texture: its white picture ringed by a dark outline of --outline pixels, so
// text reads over light and dark backgrounds alike. All rectangles share the line's height and
// baseline; the space before and after each comes from the face's bearing and advance, so the pen
// moves exactly by the typeface's advance. Glyphs stand --padding transparent pixels apart.
// The texture is written beside OUT.fnt with the same name and the extension .png.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "output_file.h"
#include "pngfile.h"
#include "program_options.h"

namespace {

struct Options {
  int size = 14;
  int first = 32;
  int last = 126;
  int padding = 1;
  int outline = 1;
  std::string fontPath;
  std::string outPath;
};

struct IntOption {
  delvora::OptionHelp help;
  int Options::*field;
  int min, max;
};

const IntOption kIntOptions[] = {
    {{"--size", "PX", "pixel size of the face (4 to 256, default 14)"}, &Options::size, 4, 256},
    {{"--first", "CODE", "first byte value baked (0 to 255, default 32)"}, &Options::first, 0, 255},
    {{"--last", "CODE", "last byte value baked (0 to 255, default 126)"}, &Options::last, 0, 255},
    {{"--padding", "PX", "transparent pixels between glyphs (1 to 64, default 1)"}, &Options::padding, 1, 64},
    {{"--outline", "PX", "width of the dark outline (0 to 4, default 1)"}, &Options::outline, 0, 4},
};

constexpr char kUsage[] =
    "usage: fontbake [--size PX] [--first CODE] [--last CODE] [--padding PX] [--outline PX] FONT OUT.fnt";

// A glyph's picture with its outline, as coverage of the white ink and of the whole (ink + outline).
struct Glyph {
  int code = 0;
  int width = 0;  // picture width with the outline on both sides
  int pre = 0, post = 0;
  int x = 0, y = 0;  // place in the texture
  std::vector<unsigned char> ink, total;  // width x cell height each
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "ERROR: %s\n", message.c_str());
  std::exit(1);
}

bool ParseInt(const char* text, int min, int max, int* out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < min || value > max) return false;
  *out = static_cast<int>(value);
  return true;
}

// The command line's table, read from the options' own.
std::vector<delvora::OptionHelp> OptionTable() {
  std::vector<delvora::OptionHelp> table;
  for (const IntOption& option : kIntOptions) table.push_back(option.help);
  return table;
}

// Reads the command line; a status when the program ends at once (--help, --version, a usage error).
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  const std::vector<delvora::OptionHelp> table = OptionTable();
  const delvora::ProgramHelp help = {
      "fontbake", "[--size PX] [--first CODE] [--last CODE] [--padding PX] [--outline PX] FONT OUT.fnt",
      "Renders a TrueType face into a glyph texture OUT.png and the font description file OUT.fnt.", table, 2};
  delvora::CommandLine line;
  if (const auto status = delvora::ReadCommandLine(argc, argv, help, line)) return status;
  for (const IntOption& option : kIntOptions) {
    if (!line.Has(option.help.name)) continue;
    const std::optional<std::string> value = line.Value(option.help.name);
    if (!value || !ParseInt(value->c_str(), option.min, option.max, &(options.*option.field))) {
      Fail(std::string(option.help.name) + " needs a whole number from " + std::to_string(option.min) + " to " +
           std::to_string(option.max));
    }
  }
  if (line.operands.size() != 2) Fail(kUsage);
  if (options.first > options.last) Fail("--first is greater than --last");
  options.fontPath = line.operands[0];
  options.outPath = line.operands[1];
  return std::nullopt;
}

// Vertical extent of the pictures over the range: rows above and below the baseline.
struct LineMetrics {
  int ascent = 0, descent = 0;
};

bool LoadGlyph(FT_Face face, int code) {
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
  return index != 0 && FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0 &&
         face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
}

LineMetrics MeasureLine(FT_Face face, const Options& options) {
  LineMetrics line;
  for (int code = options.first; code <= options.last; ++code) {
    if (!LoadGlyph(face, code)) continue;
    const FT_GlyphSlot slot = face->glyph;
    line.ascent = std::max(line.ascent, slot->bitmap_top);
    line.descent = std::max(line.descent, static_cast<int>(slot->bitmap.rows) - slot->bitmap_top);
  }
  return line;
}

// The white ink of the loaded glyph placed on the line, and the ink grown by the outline.
Glyph RenderGlyph(FT_Face face, int code, const LineMetrics& line, int cellHeight, int outline) {
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  Glyph glyph;
  glyph.code = code;
  glyph.width = static_cast<int>(bitmap.width) + 2 * outline;
  glyph.pre = slot->bitmap_left - outline;
  glyph.post = static_cast<int>(slot->advance.x >> 6) - glyph.pre - glyph.width;
  glyph.ink.assign(static_cast<std::size_t>(glyph.width) * cellHeight, 0);
  const int top = outline + line.ascent - slot->bitmap_top;
  for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
    const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::copy(src, src + bitmap.width, glyph.ink.begin() + (top + row) * glyph.width + outline);
  }
  glyph.total = glyph.ink;
  for (int y = 0; y < cellHeight; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      unsigned char grown = 0;
      for (int dy = -outline; dy <= outline; ++dy) {
        for (int dx = -outline; dx <= outline; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx >= 0 && sy >= 0 && sx < glyph.width && sy < cellHeight) {
            grown = std::max(grown, glyph.ink[sy * glyph.width + sx]);
          }
        }
      }
      glyph.total[y * glyph.width + x] = grown;
    }
  }
  return glyph;
}

// Places the glyphs in rows on a sheet of the given width; returns the sheet's height.
int Pack(std::vector<Glyph>& glyphs, int sheetWidth, int cellHeight, int padding) {
  int x = padding, y = padding;
  for (Glyph& glyph : glyphs) {
    if (x + glyph.width + padding > sheetWidth) {
      x = padding;
      y += cellHeight + padding;
    }
    glyph.x = x;
    glyph.y = y;
    x += glyph.width + padding;
  }
  return y + cellHeight + padding;
}

// White ink over the dark outline, as straight (not premultiplied) RGBA.
void Paint(SDL_Surface* sheet, const Glyph& glyph, int cellHeight) {
  auto* pixels = static_cast<unsigned char*>(sheet->pixels);
  for (int y = 0; y < cellHeight; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      const unsigned ink = glyph.ink[y * glyph.width + x];
      const unsigned alpha = glyph.total[y * glyph.width + x];
      unsigned char* p = pixels + (glyph.y + y) * sheet->pitch + (glyph.x + x) * 4;
      const unsigned char level = alpha ? static_cast<unsigned char>((ink * 255 + alpha / 2) / alpha) : 0;
      p[0] = p[1] = p[2] = level;
      p[3] = static_cast<unsigned char>(alpha);
    }
  }
}

std::string TexturePathFor(const std::string& fntPath) {
  const std::size_t slash = fntPath.find_last_of('/');
  const std::size_t dot = fntPath.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? fntPath.substr(0, dot) : fntPath) + ".png";
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Both files go through output files and are put in place only when both are whole, so a failed run
// leaves neither a half-written file nor a texture without its description.
void OpenOutput(delvora::OutputFile& output, const std::string& path) {
  std::string error;
  if (!output.Open(path, error)) Fail("cannot write " + path + ": " + error);
}

void Commit(delvora::OutputFile& texture, const std::string& texturePath, delvora::OutputFile& description,
            const std::string& fntPath) {
  std::string error;
  if (!texture.Commit(error)) Fail("cannot write " + texturePath + ": " + error);
  if (!description.Commit(error)) {
    std::remove(texturePath.c_str());
    Fail("cannot write " + fntPath + ": " + error);
  }
}

void WriteTexture(const std::vector<Glyph>& glyphs, int width, int height, int cellHeight,
                  const std::string& path, delvora::OutputFile& output) {
  OpenOutput(output, path);
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!sheet) Fail(std::string("cannot make the texture: ") + SDL_GetError());
  SDL_memset(sheet->pixels, 0, static_cast<std::size_t>(sheet->pitch) * height);
  for (const Glyph& glyph : glyphs) Paint(sheet, glyph, cellHeight);
  std::string error;
  const bool written = pngfile::WritePng(output, sheet, error);
  SDL_FreeSurface(sheet);
  if (!written) Fail("cannot write " + path + ": " + error);
}

void WriteDescription(const std::vector<Glyph>& glyphs, int cellHeight, const Options& options,
                      const std::string& texturePath, delvora::OutputFile& output) {
  OpenOutput(output, options.outPath);
  std::string text = "[HGEFONT]\n; " + BaseName(options.fontPath) + ", " + std::to_string(options.size) +
                     " pixels, outline " + std::to_string(options.outline) + ", baked by fontbake\nBitmap=" +
                     BaseName(texturePath) + "\n";
  char line[96];
  for (const Glyph& glyph : glyphs) {
    std::snprintf(line, sizeof line, "Char=%X,%d,%d,%d,%d,%d,%d\n", static_cast<unsigned>(glyph.code), glyph.x,
                  glyph.y, glyph.width, cellHeight, glyph.pre, glyph.post);
    text += line;
  }
  std::string error;
  if (!output.Write(text.data(), text.size(), error)) Fail("cannot write " + options.outPath + ": " + error);
}

std::vector<Glyph> RenderGlyphs(FT_Face face, const Options& options, int* cellHeight) {
  const LineMetrics line = MeasureLine(face, options);
  *cellHeight = line.ascent + line.descent + 2 * options.outline;
  std::vector<Glyph> glyphs;
  for (int code = options.first; code <= options.last; ++code) {
    if (code == '\n' || !LoadGlyph(face, code)) continue;
    glyphs.push_back(RenderGlyph(face, code, line, *cellHeight, options.outline));
  }
  return glyphs;
}

int SheetWidth(const std::vector<Glyph>& glyphs, int padding) {
  int width = 256;
  for (const Glyph& glyph : glyphs) {
    while (glyph.width + 2 * padding > width) width *= 2;
  }
  return width;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const auto status = ParseOptions(argc, argv, options)) return *status;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) Fail("cannot start FreeType");
  if (FT_New_Face(library, options.fontPath.c_str(), 0, &face) != 0) Fail("cannot read the font " + options.fontPath);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(options.size)) != 0) {
    Fail("the font " + options.fontPath + " has no size " + std::to_string(options.size));
  }
  int cellHeight = 0;
  std::vector<Glyph> glyphs = RenderGlyphs(face, options, &cellHeight);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (glyphs.empty()) Fail("the font " + options.fontPath + " has no glyph in the range");

  const int width = SheetWidth(glyphs, options.padding);
  const int height = Pack(glyphs, width, cellHeight, options.padding);
  const std::string texturePath = TexturePathFor(options.outPath);
  delvora::OutputFile texture, description;
  WriteTexture(glyphs, width, height, cellHeight, texturePath, texture);
  WriteDescription(glyphs, cellHeight, options, texturePath, description);
  Commit(texture, texturePath, description, options.outPath);
  return 0;
}
