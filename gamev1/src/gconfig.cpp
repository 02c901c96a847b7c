// gconfig.cpp -- reading game.cfg: screen mode, map files and the control bindings
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "gcore.h"
#include "gexception.h"
#include "gkeynames.h"
#include "gsound.h"

namespace {

// One action's key in section "controls" and its binding when the file gives none.
struct ControlDefault {
  GCore::GControl control;
  const char* key;
  std::int32_t binding;
};

// A binding of a main key, a key held with it, and an alternative chord of the same form.
constexpr std::int32_t Binding(int main, int held = 0, int altMain = 0, int altHeld = 0) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(main | held << 8 | altMain << 16) |
                                   static_cast<std::uint32_t>(altHeld) << 24);
}

// Read in this order; the bindings are virtual-key codes.
constexpr ControlDefault kControlDefaults[] = {
    {GCore::GameQuit, "GameQuit", HGEK_ESCAPE},
    {GCore::MoveLeft, "MoveLeft", HGEK_LEFT},
    {GCore::MoveRight, "MoveRight", HGEK_RIGHT},
    {GCore::MoveUp, "MoveUp", HGEK_UP},
    {GCore::MoveDown, "MoveDown", HGEK_DOWN},
    {GCore::MoveFast, "MoveFast", HGEK_CTRL},
    {GCore::ScreenUp, "ScreenUp", HGEK_PGUP},
    {GCore::ScreenDown, "ScreenDown", HGEK_PGDN},
    {GCore::ScreenLeft, "ScreenLeft", Binding(HGEK_HOME, 0, HGEK_PGUP, HGEK_SHIFT)},
    {GCore::ScreenRight, "ScreenRight", Binding(HGEK_END, 0, HGEK_PGDN, HGEK_SHIFT)},
    {GCore::Explore, "Explore", HGEK_ENTER},
    {GCore::Mute, "Mute", HGEK_A + ('M' - 'A')},
};

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Scans an integer the way "%i" does: white space, an optional sign, then hexadecimal after "0x",
// octal after "0", decimal otherwise. The number wraps modulo 2^32 and a minus sign negates those
// 32 bits, so "0xFFFFFFFF" and "-1" both give all bits set. Returns false, leaving value alone, when
// no digit is read.
bool ScanInt(const char* text, std::int32_t& value) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  std::uint32_t base = 10;
  if (*p == '0') {
    base = 8;
    if ((p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
      base = 16;
      p += 2;
    }
  }
  if (DigitValue(*p) >= static_cast<int>(base)) return false;
  std::uint32_t number = 0;
  for (; DigitValue(*p) < static_cast<int>(base); ++p) number = number * base + DigitValue(*p);
  value = static_cast<std::int32_t>(negative ? 0u - number : number);
  return true;
}

bool Blank(const std::string& text) {
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Copies an INI string at once, since the engine reuses its buffer.
std::string ReadString(HGE* hge, const char* section, const char* key) {
  const char* text = hge->Ini_GetString(section, key, "");
  return text ? text : "";
}

}  // namespace

void GCore::LoadConfig() {
  hge->System_SetState(HGE_INIFILE, "game.cfg");
  hge->System_SetState(HGE_SCREENWIDTH, hge->Ini_GetInt("system", "ScreenWidth", 800));
  hge->System_SetState(HGE_SCREENHEIGHT, hge->Ini_GetInt("system", "ScreenHeight", 600));
  hge->System_SetState(HGE_WINDOWED, hge->Ini_GetInt("system", "WindowMode", 1) != 0);
  mapTexture = ReadString(hge, "data", "MapTexture");
  if (mapTexture.empty()) throw GException("data/MapTexture setting not found in game.cfg");
  mapGrid = ReadString(hge, "data", "MapGrid");
  if (mapGrid.empty()) throw GException("data/MapGrid setting not found in game.cfg");
  for (const ControlDefault& entry : kControlDefaults) {
    controls[entry.control] = ReadControl(entry.key, entry.binding);
  }
  volume = ReadVolume();
}

// A volume outside 0 to 100 is taken as the nearest end of it, and said so.
int GCore::ReadVolume() {
  const int read = hge->Ini_GetInt("sound", "Volume", GSound::defaultVolume);
  const int kept = std::clamp(read, 0, 100);
  if (kept != read) hge->System_Log("game.cfg: [sound] Volume=%d is outside 0 to 100; %d is used", read, kept);
  return kept;
}

// A value that starts as a number is read as one, as it always was ("1" is the number 1, not the
// key); otherwise it may be key names. An absent or empty value keeps the default silently.
std::int32_t GCore::ReadControl(const char* name, std::int32_t defaultBinding) {
  const std::string text = ReadString(hge, "controls", name);
  std::int32_t value = defaultBinding;
  if (ScanInt(text.c_str(), value) || Blank(text) || GParseKeyNames(text, value)) return value;
  hge->System_Log("game.cfg: [controls] %s=%s is neither a number nor key names; the default binding stays",
                  name, text.c_str());
  return value;
}
