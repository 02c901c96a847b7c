// gwraptext.cpp -- breaking a line of text at spaces to fit a width
#include "gwraptext.h"

#include "hgefont.h"

// Fills lines greedily: each word joins the last line unless the joined text, measured whole with
// its spaces, would exceed the width.
std::vector<std::string> GWrapText(const hgeFont& font, std::string_view text, float width) {
  std::vector<std::string> lines(1);
  if (font.GetStringWidth(std::string(text).c_str(), false) <= width) {
    lines.back() = text;
    return lines;
  }
  std::size_t p = 0;
  for (;;) {
    const std::size_t space = text.find(' ', p);
    const std::string_view word = text.substr(p, space == std::string_view::npos ? std::string_view::npos : space - p);
    std::string& line = lines.back();
    const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (!line.empty() && font.GetStringWidth(longer.c_str(), false) > width)
      lines.emplace_back(word);
    else
      line = longer;
    if (space == std::string_view::npos) break;
    // After a trailing space p equals text.size(), where substr still gives an empty word instead
    // of throwing.
    p = space + 1;
  }
  return lines;
}
