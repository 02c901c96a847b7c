// image_size.cpp -- the sizes PNG, JPEG, GIF and BMP headers declare
#include "image_size.h"

#include <algorithm>
#include <climits>

namespace delvora {
namespace {

// Finds the dimensions an encoded image declares by matching its leading signature and handing the
// same bytes to that format's parser, which reads fixed offsets or, for JPEG, walks the segments.
// The byte readers check no bounds, so each parser tests the length before it calls them. The
// refusal text is a separate step that needs only the two sizes.
std::uint32_t Big16(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
}
std::uint32_t Big32(std::string_view b, std::size_t at) { return Big16(b, at) << 16 | Big16(b, at + 2); }
std::uint32_t Little16(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t Little32(std::string_view b, std::size_t at) { return Little16(b, at) | Little16(b, at + 2) << 16; }

std::optional<ImageSize> PngSize(std::string_view b) {
  // The length test comes first because substr throws when its start lies past the end; the
  // height's last byte is at 23.
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
  return ImageSize{Big32(b, 16), Big32(b, 20)};
}

// The first start-of-frame segment's size. Markers without a length (the restart markers, TEM) are
// stepped over; fill bytes 0xFF before a marker are allowed.
std::optional<ImageSize> JpegSize(std::string_view b) {
  std::size_t at = 2;
  while (at + 1 < b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
    const unsigned char marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {
      // Moves one byte only, since the second 0xFF may itself introduce the marker: FF FF C0 is
      // read as FF C0.
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    // At the end of the image or the start of scan data, no frame header has been found.
    if (marker == 0xD9 || marker == 0xDA || at + 2 > b.size()) return std::nullopt;
    const std::uint32_t length = Big16(b, at);
    // C4, C8 and CC lie in the frame range but are not frame headers.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Length (2 bytes), precision (1), height (2) and width (2) make 7; height precedes width.
      if (length < 7 || at + 7 > b.size()) return std::nullopt;
      return ImageSize{Big16(b, at + 5), Big16(b, at + 3)};
    }
    if (length < 2) return std::nullopt;
    // The length counts its own two bytes: 16 at offset 4 leads to the marker at 20. A jump past
    // the end ends the loop.
    at += length;
  }
  return std::nullopt;
}

std::optional<ImageSize> GifSize(std::string_view b) {
  if (b.size() < 10) return std::nullopt;
  return ImageSize{Little16(b, 6), Little16(b, 8)};
}

// A BMP's height is negative for rows stored top down; an OS/2 header holds 16-bit sizes.
std::optional<ImageSize> BmpSize(std::string_view b) {
  if (b.size() < 26) return std::nullopt;
  const std::uint32_t header = Little32(b, 14);
  if (header == 12) return ImageSize{Little16(b, 18), Little16(b, 20)};
  const auto height = static_cast<std::int32_t>(Little32(b, 22));
  // Widened before negating, because -2^31 has no positive 32-bit counterpart.
  const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
  return ImageSize{Little32(b, 18), static_cast<std::uint32_t>(std::min<std::int64_t>(rows, UINT32_MAX))};
}

}  // namespace

std::optional<ImageSize> ImageSizeFromHeader(std::string_view bytes) {
  // On short or empty input substr gives a shorter view, which matches no signature.
  if (bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n") return PngSize(bytes);
  if (bytes.substr(0, 2) == "\xFF\xD8") return JpegSize(bytes);
  if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a") return GifSize(bytes);
  if (bytes.substr(0, 2) == "BM") return BmpSize(bytes);
  return std::nullopt;
}

std::string ImageSizeRefusal(ImageSize size, std::uint32_t mostPerSide) {
  const bool sideTooLong = mostPerSide > 0 && (size.width > mostPerSide || size.height > mostPerSide);
  // The product is taken in 64 bits; in 32 bits 65536 x 65536 would wrap to 0 and pass. Exactly
  // 8192 x 8192 is still accepted.
  if (!sideTooLong && std::uint64_t{size.width} * size.height <= kMaxImageTexels) return "";
  std::string text = std::to_string(size.width) + " x " + std::to_string(size.height) + " texels; the most an image may have is ";
  if (mostPerSide > 0) text += std::to_string(mostPerSide) + " on a side and ";
  return text + std::to_string(kMaxImageTexels) + " texels";
}

}  // namespace delvora
