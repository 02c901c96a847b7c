// gexception.cpp -- builds the exception text with the operating system's last-error code
#include "gexception.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace {

// The code of the last failed system call: GetLastError on Windows, errno elsewhere.
std::uint32_t ReadLastError() {
#ifdef _WIN32
  return static_cast<std::uint32_t>(GetLastError());
#else
  return static_cast<std::uint32_t>(errno);
#endif
}

}  // namespace

GException::GException(const char* text) : message(text ? text : ""), lastError(ReadLastError()) {
  // Unsigned on purpose: a code with the top bit set must never show as a negative number.
  message += "\r\nGetLastError=";
  message += std::to_string(lastError);
}
