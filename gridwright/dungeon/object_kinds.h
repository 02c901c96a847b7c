// object_kinds.h -- the object kinds' table: one row holds everything a kind is, for the compiler, the
// trailer, the atlas painter, the game's drawing and the explorer
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "objects.h"

namespace dungeon {

// What the explorer does on stepping onto an object of a kind.
enum class StepAction : std::uint8_t {
  Nothing,    // walks over it
  PickUp,     // takes it off the map and counts it in the kind's tally
  NeedsKey,   // a key opens it (both are used up) and the explorer steps on; without one the step is refused
  EndsLevel,  // the level is over
};

// What a picked-up object counts towards.
enum class Tally : std::uint8_t { None, Treasure, Keys };

// A kind adds a row here (its enumerator in objects.h, in the same order) and its picture in
// tools/atlaspaint/objectpaint.cpp; the checks below and the painter's make a missing part a build error.
struct ObjectKindRow {
  ObjectKind kind = ObjectKind::Start;
  std::string_view word;            // places the kind in a description, and names it in the compiler's messages
  std::uint8_t trailer = 0;         // the kind's byte in a grid file's object trailer
  const char* name = "";            // names it in the game's messages and log
  std::uint32_t markerColour = 0;   // 0xAARRGGBB of the square drawn where the atlas lacks the object pictures
  int picture = 0;                  // its place among the atlas's object pictures (AtlasRun::Objects)
  StepAction step = StepAction::Nothing;
  Tally tally = Tally::None;        // for StepAction::PickUp
  bool single = false;              // a description places at most one
  bool lights = false;              // lights the cells around it once seen
  bool blocksSight = false;         // sight goes onto its cell but not beyond
  ObjectText text = ObjectText::None;  // what the word after its numbers may be
};

constexpr ObjectKindRow kObjectKindRows[] = {
    {ObjectKind::Start, "start", 0, "start", 0xFF30D050, 0, StepAction::Nothing, Tally::None, true},
    {ObjectKind::Exit, "exit", 1, "exit", 0xFF3070FF, 1, StepAction::EndsLevel, Tally::None, true},
    {ObjectKind::Treasure, "treasure", 2, "treasure", 0xFFFFD020, 2, StepAction::PickUp, Tally::Treasure},
    {ObjectKind::Key, "key", 3, "key", 0xFFE0E0F0, 3, StepAction::PickUp, Tally::Keys, false, false, false,
     ObjectText::Name},
    {ObjectKind::Door, "door", 4, "door", 0xFFA06030, 4, StepAction::NeedsKey, Tally::None, false, false, true,
     ObjectText::Name},
    {ObjectKind::Torch, "torch", 5, "torch", 0xFFFF6010, 5, StepAction::Nothing, Tally::None, false, true},
};

// The row of a kind.
constexpr const ObjectKindRow& KindRow(ObjectKind kind) { return kObjectKindRows[static_cast<int>(kind)]; }
inline ObjectText TextOf(ObjectKind kind) { return KindRow(kind).text; }

// The kind of the first row that matches; false when none does.
template <typename Match>
constexpr bool FindKind(Match match, ObjectKind& kind) {
  for (const ObjectKindRow& row : kObjectKindRows) {
    if (!match(row)) continue;
    kind = row.kind;
    return true;
  }
  return false;
}

// The kind whose trailer byte this is, and the kind a description's word places.
constexpr bool KindOfTrailer(std::uint8_t byte, ObjectKind& kind) {
  return FindKind([byte](const ObjectKindRow& row) { return row.trailer == byte; }, kind);
}
constexpr bool KindOfWord(std::string_view word, ObjectKind& kind) {
  return FindKind([word](const ObjectKindRow& row) { return row.word == word; }, kind);
}

// Whether the table is whole: a row per kind in kind order, each with a word, a name and an opaque
// marker colour, and no word, trailer byte or picture place given twice; the places run from 0 up.
constexpr bool KindTableIsWhole() {
  if (std::size(kObjectKindRows) != static_cast<std::size_t>(kObjectKinds)) return false;
  for (int i = 0; i < kObjectKinds; ++i) {
    const ObjectKindRow& row = kObjectKindRows[i];
    if (static_cast<int>(row.kind) != i || row.word.empty() || row.name == nullptr || row.name[0] == '\0') return false;
    if ((row.markerColour >> 24) != 0xFF || row.picture < 0 || row.picture >= kObjectKinds) return false;
    if ((row.step == StepAction::PickUp) != (row.tally != Tally::None)) return false;
    for (int j = 0; j < i; ++j) {
      const ObjectKindRow& other = kObjectKindRows[j];
      if (other.word == row.word || other.trailer == row.trailer || other.picture == row.picture) return false;
    }
  }
  return true;
}
static_assert(KindTableIsWhole(), "every object kind has one whole row in kObjectKindRows");

}  // namespace dungeon
