// scan.h -- the description's number syntax: unsigned decimals as the C library's "%u" reads them
#pragma once

#include <cstddef>
#include <cstdint>

namespace gridwright {

// Reads one number at p (before end): white space skipped, an optional sign, then decimal digits up to
// the first other character. A value too large for 64 bits saturates, a minus negates modulo 2^64, and
// the result keeps the low 32 bits. Returns the position after the number, or nullptr when no digit is
// found.
inline const char* scanNumber(const char* p, const char* end, uint32_t& value) {
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end || *p < '0' || *p > '9') return nullptr;
  uint64_t v = 0;
  bool overflow = false;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    unsigned digit = unsigned(*p - '0');
    if (v > (UINT64_MAX - digit) / 10) overflow = true;
    v = v * 10 + digit;
  }
  if (overflow) v = UINT64_MAX;
  else if (negative) v = 0 - v;
  value = uint32_t(v);
  return p;
}

// Reads a pair of numbers starting at p, as "%u %u%n" would. Returns the number of characters consumed,
// or 0 when fewer than two numbers could be read (nothing is stored then).
inline size_t scanPair(const char* p, const char* end, uint32_t& x, uint32_t& y) {
  uint32_t first = 0, second = 0;
  const char* q = scanNumber(p, end, first);
  if (q) q = scanNumber(q, end, second);
  if (!q) return 0;
  x = first;
  y = second;
  return size_t(q - p);
}

}  // namespace gridwright
