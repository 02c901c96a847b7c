// ini_file.h -- INI text parsed into a table of values, looked up by section and key
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace delvora {

// The values of one INI text. Lines are "[section]" or "key = value"; lines starting with ';' or '#'
// are comments, and so is the rest of a line after " ;". White space around sections, keys and values
// is dropped. Sections and keys are matched without regard to case; when a key appears twice in a
// section, the first value counts. Lines that are neither are skipped, and so are lines longer than
// 198 characters, whose key then reads as absent. A NUL byte ends its line: the rest of that line is
// ignored, and the line is listed in NulLines.
class IniFile {
 public:
  static IniFile Parse(std::string_view text);

  // The lines (from 1) that held a NUL byte.
  const std::vector<std::size_t>& NulLines() const { return nulLines; }

  // The value of key in section, or null when absent.
  const std::string* Find(std::string_view section, std::string_view key) const;

 private:
  static std::string MakeKey(std::string_view section, std::string_view key);
  static int Handler(void* user, const char* section, const char* key, const char* value);

  std::map<std::string, std::string> values;
  std::vector<std::size_t> nulLines;
};

// The value as a decimal int (optional sign, white space around it), or defVal when it is absent, is
// not a whole number, or does not fit an int.
int IniValueToInt(const std::string* value, int defVal);

}  // namespace delvora
