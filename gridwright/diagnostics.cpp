// diagnostics.cpp -- the all-errors report: the first errors and warnings by line kept, the rest counted
#include "diagnostics.h"

#include <iterator>

#include "format.h"

namespace gridwright {

void Diagnostics::push_back(Diagnostic diagnostic) {
  ++added;
  if (diagnostic.kind == Diagnostic::kNote) {
    const auto error = lastErrorKept ? keptErrors.find(lastError) : keptErrors.end();
    if (error != keptErrors.end()) error->second.notes.push_back(std::move(diagnostic.text));
    return;
  }
  const Key key{diagnostic.line == 0 ? UINT64_MAX : diagnostic.line, diagnostic.order, arrivals++};
  if (diagnostic.kind == Diagnostic::kWarning) {
    ++warnings;
    Keep(keptWarnings, kShownWarnings, key, std::move(diagnostic));
    return;
  }
  ++errors;
  lastError = key;
  // One error more than is shown: where it stands, the report stops.
  Keep(keptErrors, kShownErrors + 1, key, std::move(diagnostic));
  lastErrorKept = keptErrors.count(key) > 0;
}

// Keeps the diagnostic if it is among the first limit of its kind, dropping the last one kept for it.
void Diagnostics::Keep(Kept_& kept, size_t limit, Key key, Diagnostic diagnostic) {
  if (kept.size() >= limit) {
    if (key > std::prev(kept.end())->first) return;
    kept.erase(std::prev(kept.end()));
  }
  kept.emplace(key, KeptDiagnostic{std::move(diagnostic), {}});
}

void Diagnostics::CountUnkept(Diagnostic::Kind kind, uint64_t count) {
  (kind == Diagnostic::kWarning ? warnings : errors) += count;
}

const Diagnostic* Diagnostics::FirstError() const {
  return keptErrors.empty() ? nullptr : &keptErrors.begin()->second.diagnostic;
}

std::vector<KeptDiagnostic> Diagnostics::Kept() const {
  std::vector<KeptDiagnostic> kept;
  auto error = keptErrors.begin();
  auto warning = keptWarnings.begin();
  while (error != keptErrors.end() || warning != keptWarnings.end()) {
    const bool takeError = warning == keptWarnings.end() || (error != keptErrors.end() && error->first < warning->first);
    kept.push_back(takeError ? (error++)->second : (warning++)->second);
  }
  return kept;
}

Status firstErrorStatus(const Diagnostics& diagnostics) {
  const Diagnostic* first = diagnostics.FirstError();
  return first ? first->status : kOk;
}

namespace {

void appendLine(std::string& report, const char* name, uint64_t line, const std::string& text) {
  if (line != 0) report += formatText("%s:%llu: ", name, static_cast<unsigned long long>(line));
  report += text;
  if (report.empty() || report.back() != '\n') report += '\n';
}

}  // namespace

std::string formatDiagnostics(const char* name, const Diagnostics& diagnostics) {
  std::string report;
  uint64_t shownErrors = 0, shownWarnings = 0;
  for (const KeptDiagnostic& kept : diagnostics.Kept()) {
    const Diagnostic& d = kept.diagnostic;
    if (d.kind == Diagnostic::kError && shownErrors == kShownErrors) break;
    shownErrors += d.kind == Diagnostic::kError;
    shownWarnings += d.kind == Diagnostic::kWarning;
    appendLine(report, name, d.line, d.text);
    for (const std::string& note : kept.notes) appendLine(report, name, d.line, note);
  }
  const uint64_t hiddenErrors = diagnostics.Errors() - shownErrors;
  const uint64_t hiddenWarnings = diagnostics.Warnings() - shownWarnings;
  const auto count = [](uint64_t n) { return static_cast<unsigned long long>(n); };
  if (hiddenErrors > 0) {
    report += formatText("%s: stopped after %zu errors; %llu more errors", name, kShownErrors, count(hiddenErrors));
    if (hiddenWarnings > 0) report += formatText(" and %llu more warnings", count(hiddenWarnings));
    return report + " not shown\n";
  }
  if (hiddenWarnings > 0)
    report += formatText("%s: stopped after %zu warnings; %llu more warnings not shown\n", name, kShownWarnings,
                         count(hiddenWarnings));
  return report;
}

}  // namespace gridwright
