// gassert.cpp -- the report of a failed assertion
#include "gassert.h"

#include <cstdio>
#include <cstdlib>

void GAssertFail(const char* expression, const char* file, int line) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
  std::fflush(stderr);
  std::abort();
}
