// image_size_test.cpp -- the size an image's header declares, read before anything is decoded
#include <gtest/gtest.h>

#include <string>

#include "image_size.h"

namespace {

using delvora::ImageSize;

// Builds image headers byte by byte and checks the width and height read from them, then checks
// the refusal text for sizes over the limits. Big and Little write a number in the byte order a
// format needs, and the case tables join those bytes to fixed markers.
std::string Big(std::uint32_t v, int bytes) {
  std::string out;
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
  return out;
}

std::string Little(std::uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
  return out;
}

// The length 16 is given because the text holds zero bytes; without it the string would end after
// the 8 signature bytes.
const std::string kPngStart("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);

TEST(ImageSizeTest, HeadersOfEachFormat) {
  // A JPEG frame holds its height before its width, so 480 comes first. The bytes stop after the
  // component count, short of the declared 17, and the size must still be found.
  const std::string jpegFrame = "\xFF\xC0" + Big(17, 2) + "\x08" + Big(480, 2) + Big(640, 2) + "\x03";
  // A segment's length counts its own two bytes, so 20 leaves 18 of filler.
  const std::string exif = "\xFF\xE1" + Big(20, 2) + std::string(18, 'x');
  const struct {
    const char* name;
    std::string bytes;
    bool known;
    ImageSize size;
  } cases[] = {
      {"PNG", kPngStart + Big(46000, 4) + Big(300, 4) + "\x08\x06", true, {46000, 300}},
      {"PNG cut inside its header", kPngStart + Big(46000, 4), false, {}},
      {"PNG without IHDR first", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT", 16) + Big(1, 4) + Big(1, 4), false, {}},
      {"JPEG after an EXIF segment and fill bytes", "\xFF\xD8" + exif + "\xFF\xFF" + jpegFrame, true, {640, 480}},
      {"JPEG with a Huffman table before its frame", "\xFF\xD8\xFF\xC4" + Big(4, 2) + "ab" + jpegFrame, true, {640, 480}},
      {"JPEG whose segment runs past the end", "\xFF\xD8\xFF\xE1" + Big(60000, 2), false, {}},
      {"JPEG with a zero length", "\xFF\xD8\xFF\xE1" + Big(0, 2) + jpegFrame, false, {}},
      {"JPEG scan before any frame", "\xFF\xD8\xFF\xDA" + Big(8, 2), false, {}},
      {"GIF", "GIF89a" + Little(65535, 2) + Little(2, 2), true, {65535, 2}},
      {"BMP, rows top down", "BM" + std::string(12, '\0') + Little(40, 4) + Little(100, 4) + Little(static_cast<std::uint32_t>(-200), 4), true, {100, 200}},
      {"BMP of OS/2", "BM" + std::string(12, '\0') + Little(12, 4) + Little(7, 2) + Little(9, 2) + std::string(4, '\0'), true, {7, 9}},
      {"text", "plain text, no picture", false, {}},
      {"nothing", "", false, {}},
  };
  for (const auto& c : cases) {
    const auto size = delvora::ImageSizeFromHeader(c.bytes);
    ASSERT_EQ(size.has_value(), c.known) << c.name;
    if (!size) continue;
    EXPECT_EQ(size->width, c.size.width) << c.name;
    EXPECT_EQ(size->height, c.size.height) << c.name;
  }
}

TEST(ImageSizeTest, RefusalsNameTheSizeAndTheLimits) {
  const struct {
    ImageSize size;
    // Zero lifts the limit on a side but not the one on texels: 46000 x 1 passes, the last row
    // does not. 4096 x 16384 is exactly 67108864 texels and passes, so that limit is inclusive.
    std::uint32_t most;
    const char* refusal;
  } cases[] = {
      {{4096, 16384}, 16384, ""},
      {{16384, 16384}, 16384, "16384 x 16384 texels; the most an image may have is 16384 on a side and 67108864 texels"},
      {{46000, 1}, 16384, "46000 x 1 texels; the most an image may have is 16384 on a side and 67108864 texels"},
      {{46000, 1}, 0, ""},
      {{0xFFFFFFFFu, 0xFFFFFFFFu}, 0, "4294967295 x 4294967295 texels; the most an image may have is 67108864 texels"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(delvora::ImageSizeRefusal(c.size, c.most), c.refusal) << c.size.width << " x " << c.size.height;
}

}  // namespace
