// gbinding.h -- a control binding tested against the keyboard, and the default bindings of the controls
// that the maker's view, the player's conveniences and the explorer test themselves
#pragma once

#include <cstdint>

#include "hge.h"

// A binding of a main key, a key held with it, and an alternative chord of the same form.
constexpr std::int32_t GBinding(int main, int held = 0, int altMain = 0, int altHeld = 0) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(main | held << 8 | altMain << 16) |
                                   static_cast<std::uint32_t>(altHeld) << 24);
}

// Keys the engine's key list names only by number.
constexpr int kKeyF2 = HGEK_F1 + 1, kKeyF3 = HGEK_F1 + 2;
constexpr int kKeyMinus = 0xBD, kKeyEquals = 0xBB, kKeypadMinus = 0x6D, kKeypadPlus = 0x6B;

// The defaults of the controls from Explore on (game.cfg's [controls] may give others).
constexpr std::int32_t kExploreBinding = HGEK_ENTER;
constexpr std::int32_t kOverlayBinding = kKeyF2;
constexpr std::int32_t kFirstMarkBinding = kKeyF3;
constexpr std::int32_t kZoomOutBinding = GBinding(kKeyMinus, 0, kKeypadMinus);
constexpr std::int32_t kZoomInBinding = GBinding(kKeyEquals, 0, kKeypadPlus);
constexpr std::int32_t kZoomResetBinding = HGEK_0;
constexpr std::int32_t kFullScreenBinding = GBinding(HGEK_F11, 0, HGEK_ENTER, HGEK_ALT);
constexpr std::int32_t kScreenshotBinding = HGEK_PRINTSCREEN;
constexpr std::int32_t kWheelZoomBinding = HGEK_CTRL;

// Whether a chord of the binding (the low 16 bits, or the alternative in the high 16) was pressed in
// this frame: its main key went down since the last frame while its held key, if any, is held.
inline bool GBindingPressed(HGE* hge, std::int32_t binding) {
  const auto bits = static_cast<std::uint32_t>(binding);
  for (const std::uint32_t chord : {bits & 0xFFFF, bits >> 16}) {
    const int main = static_cast<int>(chord & 0xFF), held = static_cast<int>(chord >> 8);
    if (chord != 0 && hge->Input_KeyDown(main) && (held == 0 || hge->Input_GetKeyState(held))) return true;
  }
  return false;
}

// Whether the binding has a chord of two keys that is held in this frame.
inline bool GTwoKeyChordHeld(HGE* hge, std::int32_t binding) {
  const auto bits = static_cast<std::uint32_t>(binding);
  for (const std::uint32_t chord : {bits & 0xFFFF, bits >> 16}) {
    const int main = static_cast<int>(chord & 0xFF), held = static_cast<int>(chord >> 8);
    if (held != 0 && hge->Input_GetKeyState(held) && hge->Input_GetKeyState(main)) return true;
  }
  return false;
}

// Whether a chord of the binding is held, as GCore::IsControlActive has it.
inline bool GBindingHeld(HGE* hge, std::int32_t binding) {
  const auto bits = static_cast<std::uint32_t>(binding);
  for (const std::uint32_t chord : {bits & 0xFFFF, bits >> 16}) {
    const int main = static_cast<int>(chord & 0xFF), held = static_cast<int>(chord >> 8);
    if (chord != 0 && hge->Input_GetKeyState(main) && (held == 0 || hge->Input_GetKeyState(held))) return true;
  }
  return false;
}
