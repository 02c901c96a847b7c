// format.h -- printf-style formatting into a std::string, for the compiler's messages
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace gridwright {

// Formats into a stack buffer, then again into an exactly sized string only when the text exceeds
// 255 bytes; a formatting error gives "".
__attribute__((format(printf, 1, 2))) inline std::string formatText(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length < 0) return std::string();
  if (size_t(length) < sizeof small) return std::string(small, size_t(length));
  std::string text(size_t(length), '\0');
  // The first pass used up args, so it must be started again.
  va_start(args, format);
  // The extra byte is the string's own terminator, overwritten with another zero.
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

}  // namespace gridwright
