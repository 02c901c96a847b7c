// key_table.h -- SDL's keyboard state as the game sees it: a table of Windows virtual-key codes
#pragma once

#include <SDL_scancode.h>
#include <SDL_stdinc.h>

#include <array>

namespace delvora {

using KeyTable = std::array<bool, 256>;

// Fills keys from SDL's keyboard state (SDL_GetKeyboardState: one byte per scancode, numScancodes of
// them). Either Shift, Ctrl or Alt key also holds the shared code (16, 17, 18) beside its own.
void FillKeyTable(const Uint8* state, int numScancodes, KeyTable& keys);

// Marks one key held (with its shared code), as FillKeyTable would.
void HoldKey(SDL_Scancode scancode, KeyTable& keys);

// Marks the mouse buttons of an SDL button mask (SDL_BUTTON_LMASK, ...) held as their virtual-key codes.
void HoldMouseButtons(Uint32 buttonMask, KeyTable& keys);

// Every key held in either table is held in keys.
void AddKeys(const KeyTable& more, KeyTable& keys);

}  // namespace delvora
