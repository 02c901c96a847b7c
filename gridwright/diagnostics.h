// diagnostics.h -- the errors, warnings and notes of a whole description, each with its line, and their report
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "status.h"

namespace gridwright {

// The report shows at most this many errors, and at most this many warnings; the rest are counted.
constexpr size_t kShownErrors = 100;
constexpr size_t kShownWarnings = 100;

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

// A diagnostic as a report keeps it: an error with the texts of the notes that follow it.
struct KeptDiagnostic {
  Diagnostic diagnostic;
  std::vector<std::string> notes;
};

// What a report can show of a run's diagnostics, in memory that does not grow with their number: the
// first errors and the first warnings in the order of the description's lines (those without a line
// last), with the notes that follow each error, and a count of all.
class Diagnostics {
 public:
  // Adds one. A note belongs to the error or warning added just before it at its place (and goes where
  // that one goes), or else to the last one kept before its place.
  void push_back(Diagnostic diagnostic);
  // Counts findings of a kind never made into diagnostics, each after every one of its kind kept so far.
  void CountUnkept(Diagnostic::Kind kind, uint64_t count);

  // How many were added, notes included.
  uint64_t size() const { return added; }
  uint64_t Errors() const { return errors; }
  uint64_t Warnings() const { return warnings; }
  // The first error by line, or null when there is none.
  const Diagnostic* FirstError() const;
  // What is kept, in the order of the description's lines; a note stays after its error.
  std::vector<KeptDiagnostic> Kept() const;

 private:
  using Key = std::tuple<uint64_t, uint64_t, uint64_t>;  // line (0 last), order, arrival
  using Kept_ = std::map<Key, KeptDiagnostic>;

  void Keep(Kept_& kept, size_t limit, Key key, Diagnostic diagnostic);
  void Attach(const Key& key, std::string text);

  Kept_ keptErrors;
  Kept_ keptWarnings;
  uint64_t errors = 0;
  uint64_t warnings = 0;
  uint64_t arrivals = 0;
  uint64_t added = 0;
  Key last{0, 0, UINT64_MAX};  // the error or warning added last, and where it is kept (null: not kept)
  Kept_* lastKept = nullptr;
};

// The exit status of the first error, or kOk when there is none.
Status firstErrorStatus(const Diagnostics& diagnostics);

// One line for each, "NAME:LINE: " and its text; an error without a line as its text alone. After
// kShownErrors errors the rest are only counted, in a last line, and so are the warnings after the first
// kShownWarnings.
std::string formatDiagnostics(const char* name, const Diagnostics& diagnostics);

// The warnings on the lines up to an error's line, each as a note that may explain the error: a line
// "NAME:LINE: note: ..." for each warning kept, in the order of the lines; "" when there is none.
std::string earlierWarningNotes(const char* name, const Diagnostics& diagnostics, uint64_t errorLine);

}  // namespace gridwright
