// gkeynames.h -- control bindings written with key names: "Left, A", "Escape, Shift+Q", "Ctrl"
#pragma once

#include <cstdint>
#include <string_view>

// The virtual-key code of a key name, whatever its case; 0 for a name that is no key.
int GKeyCode(std::string_view name);

// Reads up to two chords separated by a comma, each a key name with optionally one held key and '+'
// before it. Gives the binding the same number would: the first chord in the low 16 bits (main key,
// then the held key), the alternative in the high 16. False, leaving binding alone, for any other text.
bool GParseKeyNames(std::string_view text, std::int32_t& binding);
