// trailer_read.h -- reading back the object trailer that follows a dungeon grid's cells
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "objects.h"

namespace dungeon {

// Whether the four bytes at `bytes` are the trailer's signature "DLVO".
bool IsTrailerSignature(const std::uint8_t* bytes);

// The trailer's header (signature, version, count: kTrailerHeaderBytes bytes): the version and the
// number of objects announced, or an error text when the version is not one this reader knows (1 or 2).
struct TrailerHeader {
  std::uint8_t version = kTrailerVersion;
  std::uint32_t count = 0;
  std::string error;  // empty when the header can be read
};
TrailerHeader ReadTrailerHeader(const std::uint8_t* header);

// The error text of a trailer announcing `count` objects while only `held` whole ones follow it.
std::string TrailerShortError(std::uint32_t count, std::uint64_t held);
// The error text of a trailer cut off inside its header.
std::string TrailerHeaderShortError();

// Where the bytes after a trailer's header come from: reads exactly size bytes into bytes, or returns
// false when fewer are left.
using TrailerSource = std::function<bool(std::uint8_t* bytes, std::size_t size)>;

// Decodes the header's count objects from source, in order; available is how many bytes the source
// holds at most, so that a count it cannot hold is refused before anything is kept for it. Each object
// must lie inside a width x height grid, be of a known kind and carry only the text its kind takes; the
// first that does not gives the returned error text, and objects is then left empty. Returns "" after
// success; read, when given, receives the bytes taken from source.
std::string ReadTrailerObjects(const TrailerHeader& header, std::uint64_t available, const TrailerSource& source,
                               std::uint32_t width, std::uint32_t height, std::vector<MapObject>& objects,
                               std::uint64_t* read = nullptr);

// Whether a grid's objects have their coordinates inside a width x height grid, known kinds and the
// text their kinds take; the text of the first fault, or "".
std::string CheckObjects(const std::vector<MapObject>& objects, std::uint32_t width, std::uint32_t height);

// Everything after a grid's cells, size bytes of it: no signature (or fewer than four bytes) is a
// classic grid, which has no objects; a signature starts a trailer that must be whole. Bytes after
// the trailer's last object are not read. Returns "" or the error text; objects is empty after an error.
std::string ReadTrailer(const std::uint8_t* bytes, std::size_t size, std::uint32_t width, std::uint32_t height,
                        std::vector<MapObject>& objects);

}  // namespace dungeon
