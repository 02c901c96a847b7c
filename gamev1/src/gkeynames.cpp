// gkeynames.cpp -- the key-name table and the reading of bindings written with names
#include "gkeynames.h"

#include <cctype>

#include "hge.h"

namespace {

struct KeyName {
  const char* name;
  int code;
};

// Letters and digits are not listed: a single one is its own code (see GKeyCode).
constexpr KeyName kKeyNames[] = {
    {"Left", HGEK_LEFT},
    {"Right", HGEK_RIGHT},
    {"Up", HGEK_UP},
    {"Down", HGEK_DOWN},
    {"Escape", HGEK_ESCAPE},
    {"Enter", HGEK_ENTER},
    {"Space", HGEK_SPACE},
    {"Tab", HGEK_TAB},
    {"Backspace", HGEK_BACKSPACE},
    {"Ctrl", HGEK_CTRL},
    {"Shift", HGEK_SHIFT},
    {"Alt", HGEK_ALT},
    {"PageUp", HGEK_PGUP},
    {"PageDown", HGEK_PGDN},
    {"Home", HGEK_HOME},
    {"End", HGEK_END},
    {"Insert", HGEK_INSERT},
    {"Delete", HGEK_DELETE},
    {"F1", HGEK_F1},
    {"F2", HGEK_F1 + 1},
    {"F3", HGEK_F1 + 2},
    {"F4", HGEK_F1 + 3},
    {"F5", HGEK_F1 + 4},
    {"F6", HGEK_F1 + 5},
    {"F7", HGEK_F1 + 6},
    {"F8", HGEK_F1 + 7},
    {"F9", HGEK_F1 + 8},
    {"F10", HGEK_F1 + 9},
    {"F11", HGEK_F1 + 10},
    {"F12", HGEK_F1 + 11},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// One chord, "Key" or "Held+Key", as its 16 bits; 0 when it is not one.
std::uint32_t ParseChord(std::string_view text) {
  const std::size_t plus = text.find('+');
  const int main = GKeyCode(Trim(plus == std::string_view::npos ? text : text.substr(plus + 1)));
  if (plus == std::string_view::npos) return static_cast<std::uint32_t>(main);
  const int held = GKeyCode(Trim(text.substr(0, plus)));
  if (main == 0 || held == 0) return 0;
  return static_cast<std::uint32_t>(main | held << 8);
}

}  // namespace

// The virtual-key codes of the letters and digits are their upper-case ASCII codes.
int GKeyCode(std::string_view name) {
  if (name.size() == 1) {
    const int c = std::toupper(static_cast<unsigned char>(name[0]));
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : 0;
  }
  for (const KeyName& key : kKeyNames) {
    if (SameIgnoringCase(name, key.name)) return key.code;
  }
  return 0;
}

bool GParseKeyNames(std::string_view text, std::int32_t& binding) {
  const std::size_t comma = text.find(',');
  const std::uint32_t first = ParseChord(text.substr(0, comma));
  if (first == 0) return false;
  std::uint32_t alternative = 0;
  if (comma != std::string_view::npos) {
    alternative = ParseChord(text.substr(comma + 1));
    if (alternative == 0) return false;
  }
  binding = static_cast<std::int32_t>(first | alternative << 16);
  return true;
}
