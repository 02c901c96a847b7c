// fuzz_font_loader.cpp -- feeds any bytes to the font file reader as a description file, with no engine
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "hgefontfile.h"

namespace {

constexpr char kFontFile[] = "data\\font1.fnt";

// Checks what the font relies on: codes index its 256 glyph slots, and a texture path fits the
// reader's 260-byte buffer and lies in the font file's directory.
class CheckingVisitor final : public hgeFontFileVisitor {
 public:
  bool Texture(const char* path) override {
    if (std::strlen(path) >= 260 || std::strncmp(path, "data\\", 5) != 0) std::abort();
    return ++textures < 3;  // a failing texture, which ends the reading, now and then
  }
  void Glyph(const hgeFontGlyph& glyph) override {
    if (glyph.code < 0 || glyph.code > 255) std::abort();
  }

 private:
  int textures = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckingVisitor visitor;
  hgeReadFontFile(kFontFile, reinterpret_cast<const char*>(data), size, visitor);
  return 0;
}
