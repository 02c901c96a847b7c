// scan.h -- the description's number syntax: unsigned decimals as the C library's "%u" reads them
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace gridwright {

// The value of a number that no 32-bit value holds: 2^32 or more, or below -2^31. It lies outside every
// grid and above every size limit, where a wrapped value could have landed inside.
constexpr uint64_t kUnheld = UINT64_MAX;

inline bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads one number at p (before end): white space skipped, an optional sign, then decimal digits up to
// the first other character. A minus wraps the value modulo 2^32, so value is below 2^32, or kUnheld.
// Returns the position after the number, or nullptr when no digit is found.
inline const char* scanNumber(const char* p, const char* end, uint64_t& value) {
  while (p < end && isBlank(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end || !isDigit(*p)) return nullptr;
  uint64_t v = 0;
  for (; p < end && isDigit(*p); ++p) v = std::min<uint64_t>(v * 10 + uint64_t(*p - '0'), uint64_t(1) << 32);
  if (v > (negative ? uint64_t(1) << 31 : UINT32_MAX))
    value = kUnheld;
  else
    value = negative ? uint32_t(0 - v) : v;
  return p;
}

// Reads a pair of numbers starting at p, as "%u %u%n" would. Returns the number of characters consumed,
// or 0 when fewer than two numbers could be read (nothing is stored then).
inline size_t scanPair(const char* p, const char* end, uint64_t& x, uint64_t& y) {
  uint64_t first = 0, second = 0;
  const char* q = scanNumber(p, end, first);
  if (q) q = scanNumber(q, end, second);
  if (!q) return 0;
  x = first;
  y = second;
  return size_t(q - p);
}

// A number read from p as it is written, without a plus sign or leading zeros: "-1", "007" as "7", "-0"
// as "0". p then moves past the number.
inline std::string writtenNumber(const char*& p, const char* end) {
  uint64_t value = 0;
  const char* start = p;
  p = scanNumber(p, end, value);
  while (isBlank(*start)) ++start;
  const bool negative = *start == '-';
  if (*start == '+' || *start == '-') ++start;
  while (start + 1 < p && *start == '0') ++start;
  std::string text = negative && *start != '0' ? "-" : "";
  return text.append(start, p);
}

// How a number read from p reads in a message: its value when a 32-bit value holds it, otherwise as it is
// written. p then moves past the number.
inline std::string numberText(const char*& p, const char* end) {
  uint64_t value = 0;
  const char* start = p;
  p = scanNumber(p, end, value);
  if (value != kUnheld) return std::to_string(value);
  p = start;
  return writtenNumber(p, end);
}

}  // namespace gridwright
