// trailer_read.cpp -- the object trailer decoded and checked: version, count, cells and kinds
#include "trailer_read.h"

#include <algorithm>
#include <cstring>

#include "object_kinds.h"

namespace dungeon {
namespace {

const std::string kPrefix = "Cannot read grid objects: ";

std::uint32_t U16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }

std::uint32_t U32(const std::uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// The fault of object number `number` (from 1), or "".
std::string ObjectFault(std::size_t number, const MapObject& object, bool known, unsigned kindByte,
                        std::uint32_t width, std::uint32_t height) {
  if (object.x >= width || object.y >= height) {
    return kPrefix + "object " + std::to_string(number) + " at (" + std::to_string(object.x) + ", " +
           std::to_string(object.y) + ") lies outside the " + std::to_string(width) + " x " + std::to_string(height) +
           " grid";
  }
  if (!known) {
    return kPrefix + "object " + std::to_string(number) + " has the unknown kind " + std::to_string(kindByte);
  }
  return "";
}

}  // namespace

bool IsTrailerSignature(const std::uint8_t* bytes) {
  return std::memcmp(bytes, kTrailerSignature, sizeof kTrailerSignature) == 0;
}

TrailerHeader ReadTrailerHeader(const std::uint8_t* header) {
  TrailerHeader read;
  const unsigned version = header[4];
  if (version != kTrailerVersion) {
    read.error = kPrefix + "trailer version " + std::to_string(version) + ", this game reads version " +
                 std::to_string(kTrailerVersion);
    return read;
  }
  read.count = U32(header + 5);
  return read;
}

std::string TrailerShortError(std::uint32_t count, std::uint64_t held) {
  return kPrefix + "the trailer announces " + std::to_string(count) + " objects, the file holds " +
         std::to_string(held);
}

std::string TrailerHeaderShortError() { return kPrefix + "the file ends inside the trailer's header"; }

std::string ReadTrailerObjects(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t width,
                               std::uint32_t height, std::vector<MapObject>& objects) {
  objects.clear();
  objects.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* p = bytes + std::size_t(i) * kTrailerObjectBytes;
    MapObject object{std::uint16_t(U16(p)), std::uint16_t(U16(p + 2)), ObjectKind::Start};
    const bool known = KindOfTrailer(p[4], object.kind);
    std::string fault = ObjectFault(i + 1, object, known, p[4], width, height);
    if (!fault.empty()) {
      objects.clear();
      return fault;
    }
    objects.push_back(object);
  }
  return "";
}

std::string CheckObjects(const std::vector<MapObject>& objects, std::uint32_t width, std::uint32_t height) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const unsigned kind = unsigned(objects[i].kind);
    std::string fault = ObjectFault(i + 1, objects[i], kind < unsigned(kObjectKinds), kind, width, height);
    if (!fault.empty()) return fault;
  }
  return "";
}

std::string ReadTrailer(const std::uint8_t* bytes, std::size_t size, std::uint32_t width, std::uint32_t height,
                        std::vector<MapObject>& objects) {
  objects.clear();
  if (size < sizeof kTrailerSignature || !IsTrailerSignature(bytes)) return "";
  if (size < std::size_t(kTrailerHeaderBytes)) return TrailerHeaderShortError();
  const TrailerHeader header = ReadTrailerHeader(bytes);
  if (!header.error.empty()) return header.error;
  const std::uint64_t held = (size - kTrailerHeaderBytes) / kTrailerObjectBytes;
  if (header.count > held) return TrailerShortError(header.count, held);
  return ReadTrailerObjects(bytes + kTrailerHeaderBytes, header.count, width, height, objects);
}

}  // namespace dungeon
