// compiler.cpp -- reads the whole description, then draws, fixes and writes the grid file row by row
#include "compiler.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <vector>

#include "compiler_internal.h"
#include "dungeon/dungeon_compile.h"
#include "dungeon/marker.h"
#include "format.h"
#include "hints.h"
#include "reader.h"
#include "writer.h"

namespace gridwright {
namespace {

Status compileDescription(const Description& description, GridOutput& output, std::string& message,
                          uint64_t& errorLine, const Options& options, Clash& clash) {
  bool canEmpty = output.CanDiscard();
  // Only a diagonal can meet a cell that is not empty. Such an error must be known before writing to an
  // output that cannot be emptied again, and before reporting an error that ended the reading.
  bool mayClash = description.diagonals > 0;
  if (description.stopStatus != kOk || (mayClash && (!canEmpty || options.checkFirst))) {
    clash = findFirstClash(description, &output);
    if (output.Stopped()) return stoppedCompile(message);
    if (clash.found) {
      message = clash.Message();
      errorLine = description.LineOf(clash.segment);
      return kCombinationError;
    }
    if (description.stopStatus != kOk) {
      message = description.stopMessage;
      errorLine = description.stopLine;
      return description.stopStatus;
    }
  }
  Status status = writeGrid(description, output, clash, message);
  if (clash.found) {
    message = clash.Message();
    errorLine = description.LineOf(clash.segment);
    status = kCombinationError;
  }
  if (status != kOk && canEmpty) output.Discard();
  return status;
}

// The drawing's findings as errors and warnings: a diagonal drawn over something, with a note naming the
// diagonal (the message names a cell inside it) and what it hit, and a straight that replaces cells of a
// diagonal. Only the first findings by segment are kept, as many as a report shows; the rest are counted.
void addDrawingFindings(const Description& description, Diagnostics& diagnostics) {
  DrawingFindings findings = findEveryClash(description, kShownErrors + 1, kShownWarnings);
  for (const Clash& clash : findings.clashes) {
    uint64_t line = description.LineOf(clash.segment), order = 2 * uint64_t(clash.segment) + 1;
    diagnostics.push_back({Diagnostic::kError, kCombinationError, line, order, clash.Message()});
    diagnostics.push_back({Diagnostic::kNote, kOk, line, order, clashNote(description, clash)});
  }
  for (const Cut& cut : findings.cuts) {
    diagnostics.push_back({Diagnostic::kWarning, kOk, description.LineOf(cut.segment), 2 * uint64_t(cut.segment) + 1,
                           formatText("warning: this straight passage cuts an earlier diagonal at (%u, %u), "
                                      "replacing its cells\n", cut.x, cut.y)});
  }
  diagnostics.CountUnkept(Diagnostic::kError, findings.unkeptClashes);
  diagnostics.CountUnkept(Diagnostic::kWarning, findings.unkeptCuts);
}

// The notes on what the reading saw, after the error or warning they explain: a byte-order mark before
// unreadable dimensions, and a description read as one line.
void addReadingNotes(const Description& description, Status readStatus, Diagnostics& diagnostics) {
  std::string note = readStatus == kDimensionsError ? byteOrderMarkNote(description.clues) : "";
  note += oneLineNote(description.clues);
  if (!note.empty()) diagnostics.push_back({Diagnostic::kNote, kOk, 1, 0, note});
}

// The notes that explain the first error, for those who show it alone.
std::string firstErrorHints(const Description& description, Status status, const Clash& clash) {
  if (status == kOk) return "";
  std::string hints = status == kDimensionsError ? byteOrderMarkNote(description.clues) : "";
  if (status == kCombinationError && clash.found) hints += clashNote(description, clash);
  if (status == kDirectionError) hints += description.outOfStep;
  return hints + oneLineNote(description.clues);
}

// The description's first piece, read before it is known which language the description is in.
struct FirstPiece {
  char text[kPieceLength + 1];
  size_t length = 0;
};

// compileGrid with every error and warning gathered into report.
Status compileReporting(PieceReader& reader, const FirstPiece& first, GridOutput& output, const char* inputName,
                        std::string& report, uint64_t& errorLine, const Options& options) {
  Diagnostics diagnostics;
  Description description;
  std::string message;
  Status status = readDescription(reader, first.text, first.length, inputName, options.maxCells, description, message,
                                  &diagnostics, &output);
  if (status != kOk)
    diagnostics.push_back({Diagnostic::kError, status, description.stopLine, 0, message});
  else
    addDrawingFindings(description, diagnostics);
  addReadingNotes(description, status, diagnostics);
  status = firstErrorStatus(diagnostics);
  if (const Diagnostic* first = diagnostics.FirstError()) errorLine = first->line;
  if (status == kOk) {
    Clash clash;
    status = compileDescription(description, output, message, errorLine, options, clash);
    if (status != kOk) diagnostics.push_back({Diagnostic::kError, status, errorLine, 0, message});
  }
  report = formatDiagnostics(inputName, diagnostics);
  if (options.extras && status != kOk) options.extras->earlierNotes = earlierWarningNotes(inputName, diagnostics, errorLine);
  return status;
}

// A dungeon's grid file is written by its own compiler to a stream: straight to a grid file, or, for
// any other output, to a memory file whose header and cells then go to the output (its trailer of
// objects reaches the caller through options.extras).
Status compileDungeonInto(PieceReader& reader, const FirstPiece& first, GridOutput& output, const char* inputName,
                          std::string& message, uint64_t& errorLine, const Options& givenOptions) {
  // The size is judged from the first line before anything else is read or drawn, as a classic
  // description's is; a size the first line does not give is the compile's own error.
  Description sized;
  std::string unread;
  if (readGridSize(first.text, first.length, givenOptions.maxCells, sized, unread) == kOk &&
      !output.Accept(sized.gridWidth, sized.gridHeight, message))
    return kSizeError;
  Options options = givenOptions;
  options.progress = &output;
  if (std::FILE* stream = output.Stream())
    return compileDungeon(reader, first.text, first.length, stream, inputName, output.Name(), options, message,
                          errorLine);
  const int fd = memfd_create("grid", MFD_CLOEXEC);
  std::FILE* memory = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
  if (!memory) {
    if (fd >= 0) close(fd);
    message = formatText("ERROR: not enough memory to compile %s\n", inputName);
    return kSizeError;
  }
  Status status = compileDungeon(reader, first.text, first.length, memory, inputName, "grid", options, message,
                                 errorLine);
  // The output's refusal of the size is its message; after success the message is the report of warnings.
  std::string refusal;
  if (status == kOk) status = replayGridFile(memory, output, refusal);
  if (status != kOk && !refusal.empty()) message = refusal;
  std::fclose(memory);
  return status;
}

}  // namespace

Status compileGrid(std::FILE* input, GridOutput& output, const char* inputName, std::string& message,
                   uint64_t& errorLine, const Options& options) {
  errorLine = 0;
  try {
    PieceReader reader(input);
    FirstPiece first;
    first.length = reader.Next(first.text);
    if (!reader.Failed() && dungeon::IsDungeonMarked(first.text, first.length)) {
      if (options.extras) options.extras->dungeon = true;
      Status status = compileDungeonInto(reader, first, output, inputName, message, errorLine, options);
      if (status != kOk && output.CanDiscard()) output.Discard();
      return status;
    }
    if (options.allErrors) return compileReporting(reader, first, output, inputName, message, errorLine, options);
    Description description;
    Clash clash;
    Status status = readDescription(reader, first.text, first.length, inputName, options.maxCells, description, message,
                                    nullptr, &output);
    if (output.Stopped()) return stoppedCompile(message);
    if (status != kOk) errorLine = description.stopLine;
    if (status == kOk) status = compileDescription(description, output, message, errorLine, options, clash);
    if (options.extras) options.extras->hints = firstErrorHints(description, status, clash);
    return status;
  } catch (const std::bad_alloc&) {
    message = formatText("ERROR: not enough memory to compile %s\n", inputName);
    if (output.CanDiscard()) output.Discard();
    return kSizeError;
  }
}

Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message, uint64_t& errorLine, const Options& options) {
  GridFile file(output, outputName);
  return compileGrid(input, file, inputName, message, errorLine, options);
}

Status compileGrid(std::FILE* input, GridOutput& output, const char* inputName, std::string& message,
                   uint64_t& errorLine) {
  return compileGrid(input, output, inputName, message, errorLine, Options{});
}

Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message, const Options& options) {
  uint64_t errorLine = 0;
  return compileGrid(input, output, inputName, outputName, message, errorLine, options);
}

Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message, uint64_t& errorLine) {
  return compileGrid(input, output, inputName, outputName, message, errorLine, Options{});
}

Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message) {
  return compileGrid(input, output, inputName, outputName, message, Options{});
}

Status compileGridReporting(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                            std::string& report) {
  Options options;
  options.allErrors = true;
  return compileGrid(input, output, inputName, outputName, report, options);
}

}  // namespace gridwright
