// trailer_write.cpp -- the object trailer laid out little-endian, as objects.h describes it
#include "trailer_write.h"

#include "object_kinds.h"

namespace dungeon {
namespace {

void PutLittle(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> TrailerBytes(const std::vector<MapObject>& objects) {
  std::vector<std::uint8_t> bytes(std::begin(kTrailerSignature), std::end(kTrailerSignature));
  bytes.reserve(kTrailerHeaderBytes + objects.size() * kTrailerObjectBytes);
  bytes.push_back(kTrailerVersion);
  PutLittle(bytes, std::uint32_t(objects.size()), 4);
  for (const MapObject& object : objects) {
    PutLittle(bytes, object.x, 2);
    PutLittle(bytes, object.y, 2);
    bytes.push_back(KindRow(object.kind).trailer);
  }
  return bytes;
}

}  // namespace dungeon
