// marker.h -- how a description says that it is written in the dungeon language: the word after the
// grid's size on its first line
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan.h"

namespace dungeon {

constexpr std::string_view kMarker = "dungeon";

// Whether the first line (length characters) reads "WIDTH HEIGHT dungeon", the word standing alone or
// followed by white space or a comment. A line without the two numbers is never marked.
inline bool IsDungeonMarked(const char* line, std::size_t length) {
  const char* const end = line + length;
  std::uint64_t width = 0, height = 0;
  const std::size_t numbers = gridwright::scanPair(line, end, width, height);
  if (numbers == 0) return false;
  const char* p = line + numbers;
  const char* wordStart = p;
  while (p < end && gridwright::isBlank(*p)) ++p;
  if (p == wordStart || std::size_t(end - p) < kMarker.size() || std::string_view(p, kMarker.size()) != kMarker)
    return false;
  p += kMarker.size();
  return p == end || gridwright::isBlank(*p) || *p == '#';
}

}  // namespace dungeon
