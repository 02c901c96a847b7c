// diagnostics.h -- the errors, warnings and notes of a whole description, each with its line, and their report
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "status.h"

namespace gridwright {

struct Diagnostic {
  enum Kind : uint8_t { kError, kWarning, kNote };

  Kind kind = kError;
  Status status = kOk;  // an error's exit status
  uint64_t line = 0;    // the description line (from 1); 0 where no line is at fault
  // The place within the line in drawing order: twice the segments read before it, plus 1 for what a
  // segment's drawing finds, so that what the reading finds before a segment comes before it.
  uint64_t order = 0;
  std::string text;  // "ERROR: ..." as the first error alone reads, "warning: ..." or "note: ..."
};

using Diagnostics = std::vector<Diagnostic>;

// Puts them in the order of the description's lines, those without a line last; a note stays after the
// error it follows.
void sortDiagnostics(Diagnostics& diagnostics);

// The exit status of the first error, or kOk when there is none.
Status firstErrorStatus(const Diagnostics& diagnostics);

// One line for each, "NAME:LINE: " and its text; an error without a line as its text alone. After
// maxErrors errors the rest are only counted, in a last line.
std::string formatDiagnostics(const char* name, const Diagnostics& diagnostics, size_t maxErrors = 100);

}  // namespace gridwright
