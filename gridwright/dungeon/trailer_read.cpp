// trailer_read.cpp -- the object trailer decoded and checked: version, count, cells, kinds and texts
#include "trailer_read.h"

#include <algorithm>
#include <cstring>

namespace dungeon {
namespace {

// Turns the bytes after a grid's cells into map objects, or into one error text naming the first
// fault. ReadTrailer finds the signature and header, then hands ReadTrailerObjects a source that
// walks the buffer; another caller can supply its own source. Each decoded object goes through
// ObjectFault, which CheckObjects also applies to objects already in memory, so both refuse the
// same things in the same words. An empty string means success throughout.
const std::string kPrefix = "Cannot read grid objects: ";

std::uint32_t U16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }

// The low half comes first: bytes 2C 01 00 00 give 0x012C, which is 300.
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// A text as a message shows it: printable ASCII, anything else as '?', cut after 40 characters.
std::string Shown(const std::string& text) {
  std::string shown;
  for (char c : text.substr(0, 40)) shown += c >= ' ' && c <= '~' ? c : '?';
  return text.size() > 40 ? shown + "..." : shown;
}

// Needs a known kind, since the kind indexes kObjectWords; ObjectFault calls it only after its
// range check. An empty text passes for either sort of kind, so a name is optional.
std::string TextFault(std::size_t number, const MapObject& object) {
  const std::string start = kPrefix + "object " + std::to_string(number);
  switch (TextOf(object.kind)) {
    case ObjectText::None:
      if (object.text.empty()) return "";
      return start + " is a " + std::string(kObjectWords[int(object.kind)]) + ", which carries no name, yet has \"" +
             Shown(object.text) + "\"";
    case ObjectText::Name:
      if (object.text.empty() || IsName(object.text)) return "";
      return start + " has the name \"" + Shown(object.text) + "\", which is not a word of up to " +
             std::to_string(kNameLength) + " letters, digits, - and _";
  }
  return "";
}

// The fault of object number `number` (from 1), or "".
std::string ObjectFault(std::size_t number, const MapObject& object, unsigned kindByte, std::uint32_t width,
                        std::uint32_t height) {
  // Coordinates are unsigned, so only the upper bounds need testing: in a grid 10 wide, x = 9
  // passes and x = 10 fails.
  if (object.x >= width || object.y >= height) {
    return kPrefix + "object " + std::to_string(number) + " at (" + std::to_string(object.x) + ", " +
           std::to_string(object.y) + ") lies outside the " + std::to_string(width) + " x " + std::to_string(height) +
           " grid";
  }
  if (kindByte >= unsigned(kObjectKinds)) {
    return kPrefix + "object " + std::to_string(number) + " has the unknown kind " + std::to_string(kindByte);
  }
  return TextFault(number, object);
}

}  // namespace

bool IsTrailerSignature(const std::uint8_t* bytes) {
  return std::memcmp(bytes, kTrailerSignature, sizeof kTrailerSignature) == 0;
}

TrailerHeader ReadTrailerHeader(const std::uint8_t* header) {
  TrailerHeader read;
  // Byte 4 follows the four signature bytes, which are not tested here; ReadTrailer has matched
  // them before it calls.
  read.version = header[4];
  if (read.version != kTrailerVersion && read.version != kTrailerTextVersion) {
    read.error = kPrefix + "trailer version " + std::to_string(read.version) + ", this game reads versions " +
                 std::to_string(kTrailerVersion) + " and " + std::to_string(kTrailerTextVersion);
    // The count stays 0 here, so callers must look at error before using the header.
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

std::string ReadTrailerObjects(const TrailerHeader& header, std::uint64_t available, const TrailerSource& source,
                               std::uint32_t width, std::uint32_t height, std::vector<MapObject>& objects,
                               std::uint64_t* read) {
  objects.clear();
  const bool text = header.version == kTrailerTextVersion;
  const std::uint64_t fixed = text ? kTrailerTextObjectBytes : kTrailerObjectBytes;
  // Without texts every object has the same size, so what the source holds is known at once.
  if (!text && header.count > available / fixed) return TrailerShortError(header.count, available / fixed);
  // With texts, fixed is only the least size of an object, so a count above this quotient is
  // certain to run short. Nothing is reserved for it, and the loop reports how many whole objects
  // came before the end.
  if (header.count <= available / fixed) objects.reserve(header.count);
  std::uint64_t taken = 0;
  std::uint8_t bytes[kTrailerTextObjectBytes];
  for (std::uint32_t i = 0; i < header.count; ++i) {
    MapObject object{};
    std::size_t length = 0;
    bool whole = source(bytes, std::size_t(fixed));
    if (whole) {
      object = MapObject{std::uint16_t(U16(bytes)), std::uint16_t(U16(bytes + 2)), ObjectKind(bytes[4]), {}};
      length = text ? U16(bytes + 5) : 0;
      object.text.resize(length);
      // A zero length skips the source, so an object without text is whole once its fixed part is
      // read.
      whole = length == 0 || source(reinterpret_cast<std::uint8_t*>(object.text.data()), length);
    }
    if (!whole) {
      objects.clear();
      // Objects 0 to i - 1 were read whole, so i is the number held.
      return TrailerShortError(header.count, i);
    }
    taken += fixed + length;
    // The raw kind byte is passed along so that its range is tested before the kind is used as an
    // index. Numbers in messages start at 1, hence i + 1.
    std::string fault = ObjectFault(i + 1, object, bytes[4], width, height);
    if (!fault.empty()) {
      objects.clear();
      return fault;
    }
    objects.push_back(std::move(object));
  }
  // Set only on success; after an error the caller's value is left as it was.
  if (read) *read = taken;
  return "";
}

std::string CheckObjects(const std::vector<MapObject>& objects, std::uint32_t width, std::uint32_t height) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    std::string fault = ObjectFault(i + 1, objects[i], unsigned(objects[i].kind), width, height);
    if (!fault.empty()) return fault;
  }
  return "";
}

std::string ReadTrailer(const std::uint8_t* bytes, std::size_t size, std::uint32_t width, std::uint32_t height,
                        std::vector<MapObject>& objects) {
  objects.clear();
  // The size is tested first, because the signature comparison reads four bytes.
  if (size < sizeof kTrailerSignature || !IsTrailerSignature(bytes)) return "";
  if (size < std::size_t(kTrailerHeaderBytes)) return TrailerHeaderShortError();
  const TrailerHeader header = ReadTrailerHeader(bytes);
  if (!header.error.empty()) return header.error;
  const std::uint8_t* at = bytes + kTrailerHeaderBytes;
  const std::uint8_t* const end = bytes + size;
  // The position is captured by reference, so each call goes on where the last one stopped.
  const TrailerSource source = [&at, end](std::uint8_t* out, std::size_t count) {
    // Comparing with the bytes left keeps the pointer from moving past the end; a refused read
    // consumes nothing.
    if (std::size_t(end - at) < count) return false;
    std::memcpy(out, at, count);
    at += count;
    return true;
  };
  return ReadTrailerObjects(header, size - kTrailerHeaderBytes, source, width, height, objects);
}

}  // namespace dungeon
