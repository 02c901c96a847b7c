// ini_file.cpp -- INI parsing on inih, with case-blind lookup and strict integers
#include "ini_file.h"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace delvora {

namespace {

// The longest line inih reads whole (its buffer of 200 bytes holds the line end and a zero too);
// it would cut a longer one, keeping a truncated value and reading the rest as a line of its own.
constexpr std::size_t kMaxLineLength = 198;

// Makes the text safe for inih: indentation goes, since inih would read an indented line as the
// continuation of the previous value (an INI file means nothing of the kind), lines too long for inih
// are dropped whole, so their key reads as absent instead of as a cut value, and a NUL byte, which
// would end inih's text, ends only its line. The lines that held one go to nulLines.
std::string PrepareForInih(std::string_view text, std::vector<std::size_t>& nulLines) {
  std::string out;
  out.reserve(text.size() + 1);
  for (std::size_t number = 1; !text.empty(); ++number) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos) {
      line = line.substr(0, nul);
      nulLines.push_back(number);
    }
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.size() <= kMaxLineLength) out.append(line).append("\n");
  }
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  const std::string prepared = PrepareForInih(text, ini.nulLines);
  ini_parse_string(prepared.c_str(), &IniFile::Handler, &ini);
  return ini;
}

int IniFile::Handler(void* user, const char* section, const char* key, const char* value) {
  auto* ini = static_cast<IniFile*>(user);
  ini->values.emplace(MakeKey(section, key), value);  // emplace keeps the first value of a key
  return 1;
}

std::string IniFile::MakeKey(std::string_view section, std::string_view key) {
  return Lower(section) + '\n' + Lower(key);
}

const std::string* IniFile::Find(std::string_view section, std::string_view key) const {
  auto it = values.find(MakeKey(section, key));
  return it == values.end() ? nullptr : &it->second;
}

int IniValueToInt(const std::string* value, int defVal) {
  if (!value) return defVal;
  const char* begin = value->c_str();
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE || n < INT_MIN || n > INT_MAX) return defVal;
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  return *end == '\0' ? static_cast<int>(n) : defVal;
}

}  // namespace delvora
