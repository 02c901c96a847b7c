// key_table.cpp -- the map from SDL scancodes to Windows virtual-key codes
#include "key_table.h"

#include <SDL2/SDL_mouse.h>

namespace delvora {

namespace {

// Scancodes first to last map to consecutive virtual-key codes from firstKey; sharedKey (when not 0)
// is held too, as Windows holds VK_SHIFT for either Shift key.
struct KeyRange {
  SDL_Scancode first;
  SDL_Scancode last;
  int firstKey;
  int sharedKey;
};

// The split rows follow the order of SDL's scancodes, where 0 comes after 9 on both the main row
// and the keypad, and F13 does not follow F12. One range from 0 to 9 would therefore run backwards
// and fill nothing. Return and keypad Enter share 0x0D, so the resulting table cannot tell them
// apart.
constexpr KeyRange kKeys[] = {
    {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0x08, 0},
    {SDL_SCANCODE_TAB, SDL_SCANCODE_TAB, 0x09, 0},
    {SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, 0x0D, 0},
    {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D, 0},
    {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LSHIFT, 0xA0, 0x10},
    {SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RSHIFT, 0xA1, 0x10},
    {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LCTRL, 0xA2, 0x11},
    {SDL_SCANCODE_RCTRL, SDL_SCANCODE_RCTRL, 0xA3, 0x11},
    {SDL_SCANCODE_LALT, SDL_SCANCODE_LALT, 0xA4, 0x12},
    {SDL_SCANCODE_RALT, SDL_SCANCODE_RALT, 0xA5, 0x12},
    {SDL_SCANCODE_PAUSE, SDL_SCANCODE_PAUSE, 0x13, 0},
    {SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0x14, 0},
    {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B, 0},
    {SDL_SCANCODE_SPACE, SDL_SCANCODE_SPACE, 0x20, 0},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEUP, 0x21, 0},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0x22, 0},
    {SDL_SCANCODE_END, SDL_SCANCODE_END, 0x23, 0},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_HOME, 0x24, 0},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT, 0x25, 0},
    {SDL_SCANCODE_UP, SDL_SCANCODE_UP, 0x26, 0},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, 0x27, 0},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, 0x28, 0},
    {SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0x2C, 0},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_INSERT, 0x2D, 0},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_DELETE, 0x2E, 0},
    {SDL_SCANCODE_0, SDL_SCANCODE_0, 0x30, 0},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, 0x31, 0},
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, 0x41, 0},
    {SDL_SCANCODE_LGUI, SDL_SCANCODE_LGUI, 0x5B, 0},
    {SDL_SCANCODE_RGUI, SDL_SCANCODE_RGUI, 0x5C, 0},
    {SDL_SCANCODE_APPLICATION, SDL_SCANCODE_APPLICATION, 0x5D, 0},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_0, 0x60, 0},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, 0x61, 0},
    {SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0},
    {SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0x6B, 0},
    {SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0x6D, 0},
    {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0x6E, 0},
    {SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 0x6F, 0},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, 0x70, 0},
    {SDL_SCANCODE_F13, SDL_SCANCODE_F24, 0x7C, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0},
    {SDL_SCANCODE_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 0x91, 0},
    {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA, 0},
    {SDL_SCANCODE_EQUALS, SDL_SCANCODE_EQUALS, 0xBB, 0},
    {SDL_SCANCODE_COMMA, SDL_SCANCODE_COMMA, 0xBC, 0},
    {SDL_SCANCODE_MINUS, SDL_SCANCODE_MINUS, 0xBD, 0},
    {SDL_SCANCODE_PERIOD, SDL_SCANCODE_PERIOD, 0xBE, 0},
    {SDL_SCANCODE_SLASH, SDL_SCANCODE_SLASH, 0xBF, 0},
    {SDL_SCANCODE_GRAVE, SDL_SCANCODE_GRAVE, 0xC0, 0},
    {SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 0xDB, 0},
    {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_BACKSLASH, 0xDC, 0},
    {SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0},
    {SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_APOSTROPHE, 0xDE, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0},
};

// Code 0 means no key, which is what a scancode absent from kKeys keeps. Uint8 is wide enough
// because KeyTable has 256 entries, and it keeps every stored code a valid index into it.
struct KeyCodes {
  Uint8 own = 0;
  Uint8 shared = 0;
};

// The table above spread out by scancode, built once.
const std::array<KeyCodes, SDL_NUM_SCANCODES>& ScancodeTable() {
  // The lambda runs on the first call only; later calls return the same array, so the reference
  // stays valid for the rest of the program.
  static const auto table = [] {
    std::array<KeyCodes, SDL_NUM_SCANCODES> codes{};
    for (const KeyRange& range : kKeys) {
      for (int sc = range.first; sc <= range.last; ++sc) {
        // The offset within the range is added to firstKey: for SDL_SCANCODE_C, two past A, this
        // gives 0x41 + 2 = 0x43. Were two rows to cover one scancode, the later row would win.
        codes[static_cast<size_t>(sc)] = {static_cast<Uint8>(range.firstKey + (sc - range.first)),
                                          static_cast<Uint8>(range.sharedKey)};
      }
    }
    return codes;
  }();
  return table;
}

}  // namespace

// Only ever sets entries, so calls add up and the caller must start from a cleared table. Left
// Shift, for example, sets 0xA0 and 0x10.
void HoldKey(SDL_Scancode scancode, KeyTable& keys) {
  // The scancode becomes an array index below, so values outside the table are dropped here.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
  const KeyCodes& codes = ScancodeTable()[static_cast<size_t>(scancode)];
  // Without the test for 0, an unmapped scancode would mark entry 0 as held.
  if (codes.own) keys[codes.own] = true;
  if (codes.shared) keys[codes.shared] = true;
}

// The mask cannot serve as the key code, since SDL's middle and right bits are swapped against the
// virtual-key codes: right is mask 4 but key 0x02, middle is mask 2 but key 0x04. A mask of 5,
// left and right, sets entries 0x01 and 0x02. Other buttons are ignored.
void HoldMouseButtons(Uint32 buttonMask, KeyTable& keys) {
  static constexpr struct {
    Uint32 mask;
    int key;
  } kButtons[] = {{SDL_BUTTON_LMASK, 0x01}, {SDL_BUTTON_RMASK, 0x02}, {SDL_BUTTON_MMASK, 0x04}};
  for (const auto& button : kButtons) {
    if (buttonMask & button.mask) keys[static_cast<std::size_t>(button.key)] = true;
  }
}

// Entries already held in keys stay held, so the order in which tables are merged does not matter.
void AddKeys(const KeyTable& more, KeyTable& keys) {
  for (std::size_t k = 0; k < keys.size(); ++k) keys[k] = keys[k] || more[k];
}

void FillKeyTable(const Uint8* state, int numScancodes, KeyTable& keys) {
  // Clearing first makes released keys disappear. It also wipes whatever HoldKey, HoldMouseButtons
  // or AddKeys put there, so those calls must come after this one.
  keys.fill(false);
  // The smaller count keeps the loop inside both the caller's array and the scancode table; with a
  // count of 0 state is not read and the table stays empty.
  int count = numScancodes < SDL_NUM_SCANCODES ? numScancodes : SDL_NUM_SCANCODES;
  for (int sc = 0; sc < count; ++sc) {
    if (state[sc]) HoldKey(static_cast<SDL_Scancode>(sc), keys);
  }
}

}  // namespace delvora
