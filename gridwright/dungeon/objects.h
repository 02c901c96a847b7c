// objects.h -- the things a dungeon description places on cells, and how a grid file carries them
#pragma once

#include <cstdint>
#include <string_view>

namespace dungeon {

// The kinds, in the order of their rows in the kinds' table (object_kinds.h), which says what each is.
enum class ObjectKind : std::uint8_t { Start = 0, Exit = 1, Treasure = 2, Key = 3, Door = 4, Torch = 5 };
constexpr int kObjectKinds = 6;

// One placed object.
struct MapObject {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  ObjectKind kind = ObjectKind::Start;
};

// The trailer after a dungeon grid's cells: the signature, a version byte, a 32-bit little-endian count,
// then per object 16-bit x, 16-bit y (little-endian) and the kind byte (ObjectKindRow::trailer).
constexpr char kTrailerSignature[4] = {'D', 'L', 'V', 'O'};
constexpr std::uint8_t kTrailerVersion = 1;
constexpr int kTrailerHeaderBytes = 4 + 1 + 4;
constexpr int kTrailerObjectBytes = 2 + 2 + 1;

}  // namespace dungeon
