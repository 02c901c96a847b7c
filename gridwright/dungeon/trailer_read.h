// trailer_read.h -- reading back the object trailer that follows a dungeon grid's cells
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "objects.h"

namespace dungeon {

// Whether the four bytes at `bytes` are the trailer's signature "DLVO".
bool IsTrailerSignature(const std::uint8_t* bytes);

// The trailer's header (signature, version, count: kTrailerHeaderBytes bytes): the number of objects
// announced, or an error text when the version is not the one this reader knows.
struct TrailerHeader {
  std::uint32_t count = 0;
  std::string error;  // empty when the header can be read
};
TrailerHeader ReadTrailerHeader(const std::uint8_t* header);

// The error text of a trailer announcing `count` objects while only `held` whole ones follow it.
std::string TrailerShortError(std::uint32_t count, std::uint64_t held);
// The error text of a trailer cut off inside its header.
std::string TrailerHeaderShortError();

// Decodes count objects of kTrailerObjectBytes bytes each, in order. Each must lie inside a
// width x height grid and be of a known kind; the first that is not gives the returned error text,
// and objects is then left empty. Returns "" after success.
std::string ReadTrailerObjects(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t width,
                               std::uint32_t height, std::vector<MapObject>& objects);

// Whether a grid's objects have their coordinates inside a width x height grid and known kinds; the
// text of the first fault, or "".
std::string CheckObjects(const std::vector<MapObject>& objects, std::uint32_t width, std::uint32_t height);

// Everything after a grid's cells, size bytes of it: no signature (or fewer than four bytes) is a
// classic grid, which has no objects; a signature starts a trailer that must be whole. Bytes after
// the trailer's last object are not read. Returns "" or the error text; objects is empty after an error.
std::string ReadTrailer(const std::uint8_t* bytes, std::size_t size, std::uint32_t width, std::uint32_t height,
                        std::vector<MapObject>& objects);

}  // namespace dungeon
