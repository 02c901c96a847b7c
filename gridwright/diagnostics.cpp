// diagnostics.cpp -- the all-errors report: the first errors and warnings by line kept, the rest counted
#include "diagnostics.h"

#include <iterator>
#include <string_view>

#include "format.h"

namespace gridwright {

// Keeps a bounded set of findings in two maps, errors and warnings, each sorted by line, order and
// arrival, while separate totals count every one. Adding a finding files it through Keep and
// remembers its key and map, which Attach uses to place the notes that come right after it. Kept
// merges both maps, and formatDiagnostics prints that merge and takes the hidden numbers as the
// totals minus what it showed.
void Diagnostics::push_back(Diagnostic diagnostic) {
  ++added;
  const Key key{diagnostic.line == 0 ? UINT64_MAX : diagnostic.line, diagnostic.order, arrivals++};
  if (diagnostic.kind == Diagnostic::kNote) return Attach(key, std::move(diagnostic.text));
  Kept_& kept = diagnostic.kind == Diagnostic::kWarning ? keptWarnings : keptErrors;
  (diagnostic.kind == Diagnostic::kWarning ? warnings : errors) += 1;
  // One error more than is shown: where it stands, the report stops.
  Keep(kept, diagnostic.kind == Diagnostic::kWarning ? kShownWarnings : kShownErrors + 1, key, std::move(diagnostic));
  // Set even when Keep dropped the finding, so that its notes are dropped too instead of landing
  // on an earlier one. The at() in Attach cannot miss: only a later finding evicts entries, and it
  // replaces last as well.
  last = key;
  lastKept = kept.count(key) > 0 ? &kept : nullptr;
}

// A note follows what was added just before it at its place, or else what stands last before its place.
void Diagnostics::Attach(const Key& key, std::string text) {
  const auto samePlace = [&key](const Key& other) {
    return std::get<0>(other) == std::get<0>(key) && std::get<1>(other) == std::get<1>(key);
  };
  if (samePlace(last)) {
    if (lastKept) lastKept->at(last).notes.push_back(std::move(text));
    return;
  }
  KeptDiagnostic* anchor = nullptr;
  Key anchorKey{};
  for (Kept_* kept : {&keptErrors, &keptWarnings}) {
    // The largest arrival puts the bound past everything at this place, so one step back gives the
    // last entry at or before it.
    auto after = kept->upper_bound(Key{std::get<0>(key), std::get<1>(key), UINT64_MAX});
    if (after == kept->begin()) continue;
    --after;
    if (!anchor || after->first > anchorKey) anchor = &after->second, anchorKey = after->first;
  }
  if (anchor) anchor->notes.push_back(std::move(text));
}

// Keeps the diagnostic if it is among the first limit of its kind, dropping the last one kept for it.
void Diagnostics::Keep(Kept_& kept, size_t limit, Key key, Diagnostic diagnostic) {
  if (kept.size() >= limit) {
    if (key > std::prev(kept.end())->first) return;
    kept.erase(std::prev(kept.end()));
  }
  kept.emplace(key, KeptDiagnostic{std::move(diagnostic), {}});
}

// Raises the total alone, so these appear only in the report's hidden count, and size() stays
// unchanged.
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
    // Exhausted maps are tested first, since an end iterator must not be read. Two keys never tie,
    // because arrivals differ.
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
  // Some texts already end in a newline; a second would leave a blank line.
  if (report.empty() || report.back() != '\n') report += '\n';
}

}  // namespace

std::string formatDiagnostics(const char* name, const Diagnostics& diagnostics) {
  std::string report;
  uint64_t shownErrors = 0, shownWarnings = 0;
  for (const KeptDiagnostic& kept : diagnostics.Kept()) {
    const Diagnostic& d = kept.diagnostic;
    // The 101st kept error only marks where to stop: warnings sorted after it count as hidden.
    // With 150 errors, 100 are shown and 50 reported as more.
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

std::string earlierWarningNotes(const char* name, const Diagnostics& diagnostics, uint64_t errorLine) {
  constexpr std::string_view kWarning = "warning: ";
  std::string notes;
  for (const KeptDiagnostic& kept : diagnostics.Kept()) {
    const Diagnostic& d = kept.diagnostic;
    if (d.kind != Diagnostic::kWarning || d.line == 0 || d.line > errorLine) continue;
    const std::string_view text(d.text);
    // rfind from position 0 matches only a prefix, so "warning: x" becomes "note: x".
    appendLine(notes, name, d.line, "note: " + std::string(text.substr(text.rfind(kWarning, 0) == 0 ? kWarning.size() : 0)));
  }
  return notes;
}

}  // namespace gridwright
