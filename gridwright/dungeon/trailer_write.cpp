// trailer_write.cpp -- the object trailer laid out little-endian, as objects.h describes it
#include "trailer_write.h"

#include <algorithm>

namespace dungeon {
namespace {

// Builds the trailer in one growing byte vector: signature, version, count, then the objects in
// order. Whether any object has text is settled first, because that choice fixes the version byte
// and the layout of every object after it. PutLittle appends the numbers lowest byte first, so 300
// in two bytes becomes 2C 01.
void PutLittle(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> TrailerBytes(const std::vector<MapObject>& objects) {
  const bool text =
      std::any_of(objects.begin(), objects.end(), [](const MapObject& o) { return !o.text.empty(); });
  std::vector<std::uint8_t> bytes(std::begin(kTrailerSignature), std::end(kTrailerSignature));
  bytes.reserve(kTrailerHeaderBytes + objects.size() * (text ? kTrailerTextObjectBytes : kTrailerObjectBytes));
  bytes.push_back(text ? kTrailerTextVersion : kTrailerVersion);
  PutLittle(bytes, std::uint32_t(objects.size()), 4);
  for (const MapObject& object : objects) {
    PutLittle(bytes, object.x, 2);
    PutLittle(bytes, object.y, 2);
    bytes.push_back(std::uint8_t(object.kind));
    if (!text) continue;
    // The length field has two bytes, so the text is cut at 65535 bytes to keep the field equal to
    // what follows it.
    const std::size_t length = std::min<std::size_t>(object.text.size(), 0xFFFF);
    PutLittle(bytes, std::uint32_t(length), 2);
    bytes.insert(bytes.end(), object.text.begin(), object.text.begin() + std::ptrdiff_t(length));
  }
  return bytes;
}

}  // namespace dungeon
