// diagnostics.cpp -- the all-errors report: sorted by line, one line each, cut short after many errors
#include "diagnostics.h"

#include <algorithm>

#include "format.h"

namespace gridwright {

void sortDiagnostics(Diagnostics& diagnostics) {
  auto key = [](const Diagnostic& d) { return std::pair(d.line == 0 ? UINT64_MAX : d.line, d.order); };
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [&key](const Diagnostic& a, const Diagnostic& b) { return key(a) < key(b); });
}

Status firstErrorStatus(const Diagnostics& diagnostics) {
  for (const Diagnostic& d : diagnostics)
    if (d.kind == Diagnostic::kError) return d.status;
  return kOk;
}

std::string formatDiagnostics(const char* name, const Diagnostics& diagnostics, size_t maxErrors) {
  std::string report;
  size_t errors = 0, hiddenErrors = 0, hiddenWarnings = 0;
  bool hiding = false;
  for (const Diagnostic& d : diagnostics) {
    if (d.kind == Diagnostic::kError) hiding = ++errors > maxErrors;
    if (hiding) {
      hiddenErrors += d.kind == Diagnostic::kError;
      hiddenWarnings += d.kind == Diagnostic::kWarning;
      continue;
    }
    if (d.line != 0) report += formatText("%s:%llu: ", name, static_cast<unsigned long long>(d.line));
    report += d.text;
    if (report.empty() || report.back() != '\n') report += '\n';
  }
  if (hiddenErrors == 0) return report;
  report += formatText("%s: stopped after %zu errors; %zu more errors", name, maxErrors, hiddenErrors);
  if (hiddenWarnings > 0) report += formatText(" and %zu more warnings", hiddenWarnings);
  return report + " not shown\n";
}

}  // namespace gridwright
