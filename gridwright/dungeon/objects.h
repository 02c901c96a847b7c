// objects.h -- the things a dungeon description places on cells, and how a grid file carries them
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace dungeon {

// The kinds, numbered as the grid file's trailer stores them.
enum class ObjectKind : std::uint8_t { Start = 0, Exit = 1, Treasure = 2, Key = 3, Door = 4, Torch = 5 };
constexpr int kObjectKinds = 6;

// The word that places a kind in a description ("start", "exit", ...), which is also its name.
constexpr std::string_view kObjectWords[kObjectKinds] = {"start", "exit", "treasure", "key", "door", "torch"};

// What an object's text is, by kind: keys and doors may carry a name, which pairs a key with the doors
// it opens; the other kinds carry none.
enum class ObjectText : std::uint8_t { None, Name };
constexpr ObjectText kObjectTexts[kObjectKinds] = {ObjectText::None, ObjectText::None, ObjectText::None,
                                                   ObjectText::Name, ObjectText::Name, ObjectText::None};
inline ObjectText TextOf(ObjectKind kind) { return kObjectTexts[int(kind)]; }

// A name is a word of 1 to kNameLength letters, digits, '-' and '_'.
constexpr std::size_t kNameLength = 32;
inline bool IsName(std::string_view text) {
  if (text.empty() || text.size() > kNameLength) return false;
  for (char c : text) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!word) return false;
  }
  return true;
}

// One placed object.
struct MapObject {
  MapObject() = default;
  MapObject(std::uint16_t x, std::uint16_t y, ObjectKind kind, std::string text = {})
      : x(x), y(y), kind(kind), text(std::move(text)) {}

  std::uint16_t x = 0;
  std::uint16_t y = 0;
  ObjectKind kind = ObjectKind::Start;
  std::string text;  // the word after the numbers (a key's or door's name), empty for none
};

// The trailer after a dungeon grid's cells: the signature, a version byte, a 32-bit little-endian count,
// then per object 16-bit x, 16-bit y (little-endian) and the kind byte; in version 2 each object goes
// on with a 16-bit text length and that many bytes of text. Objects without text are written as
// version 1.
constexpr char kTrailerSignature[4] = {'D', 'L', 'V', 'O'};
constexpr std::uint8_t kTrailerVersion = 1;
constexpr std::uint8_t kTrailerTextVersion = 2;
constexpr int kTrailerHeaderBytes = 4 + 1 + 4;
constexpr int kTrailerObjectBytes = 2 + 2 + 1;
constexpr int kTrailerTextObjectBytes = kTrailerObjectBytes + 2;  // before the text itself

}  // namespace dungeon
