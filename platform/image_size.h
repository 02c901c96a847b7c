// image_size.h -- an image's size read from its header, so that a huge one is refused before decoding
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace delvora {

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The most texels an image the programs load may have, whatever the largest texture: 64 Mi (256 MiB of
// pixels). A 16384 x 4096 atlas fits; a 16384 x 16384 one is refused before it is decoded.
constexpr std::uint64_t kMaxImageTexels = std::uint64_t{1} << 26;

// The size a PNG, JPEG, GIF or BMP file declares in its header, from the file's first bytes (a JPEG's
// frame header may follow its other segments). Nothing for another format or a header cut short.
std::optional<ImageSize> ImageSizeFromHeader(std::string_view bytes);

// Why an image of this size is not decoded: "46000 x 46000 texels; the most an image may have is 16384
// on a side and 67108864 texels". Empty when it may be; mostPerSide 0 sets no limit on a side.
std::string ImageSizeRefusal(ImageSize size, std::uint32_t mostPerSide);

}  // namespace delvora
