// gwraptext.h -- a line of text broken into lines that fit a width in a font
#pragma once

#include <string>
#include <string_view>
#include <vector>

class hgeFont;

// The text broken at spaces so that each line is at most `width` pixels wide in the font; a word wider
// than that stands on a line of its own, whole. Always at least one line.
std::vector<std::string> GWrapText(const hgeFont& font, std::string_view text, float width);
