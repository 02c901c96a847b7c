// gexception.h -- the game's one exception type: a message with the system's last-error code appended
#pragma once

#include <cstdint>
#include <string>

// Thrown by value for every fatal failure of a run and caught only by the entry function.
class GException {
 public:
  // Copies text, then reads the last-error code and appends "\r\nGetLastError=<code>".
  explicit GException(const char* text);

  // The full message, suffix included.
  const char* GetText() const { return message.c_str(); }
  std::uint32_t GetLastErrorCode() const { return lastError; }

  // Notes that explain the failure to a map maker, one a line; not part of the text. Empty by default.
  const std::string& GetHints() const { return hints; }
  void SetHints(const std::string& text) { hints = text; }

 private:
  std::string message;
  std::string hints;
  std::uint32_t lastError;
};
