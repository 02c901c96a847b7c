// compiler_internal.h -- the compiler's knobs for tests and fuzzing: a cell limit and the output order
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dungeon/objects.h"
#include "dungeon/play_check.h"

#include "grid_output.h"
#include "status.h"

namespace gridwright {

// What a compile tells beyond its status and message.
struct CompileExtras {
  bool dungeon = false;                     // the description was a dungeon one
  std::vector<dungeon::MapObject> objects;  // its objects after success, in the description's order
  std::string hints;  // the notes that explain the first error, one a line (hints.h); empty after success
  // Under allErrors, the warnings up to the first error's line as notes that may explain it
  // (earlierWarningNotes); empty after success.
  std::string earlierNotes;
  // Asked for by a play check: each object's description line, and a cell of each line that draws
  // (a polyline's first point, a room's corner), after success.
  bool wantLines = false;
  std::vector<uint64_t> objectLines;
  std::vector<dungeon::LineAnchor> anchors;
};

struct Options {
  uint64_t maxCells = UINT64_MAX;  // larger grids are refused as if they could not be allocated
  // Look for a combination error before writing anything, as for an output that cannot be emptied
  // again, even when the output is a regular file.
  bool checkFirst = false;
  // Report every error and warning as compileGridReporting does; message then receives the report.
  bool allErrors = false;
  // Receives what a compile tells beyond its status and message, when given.
  CompileExtras* extras = nullptr;
  // Told of the rows a dungeon's compile has coded (Coded) and asked between them whether to stop
  // (Stopped), when given.
  GridOutput* progress = nullptr;
};

// compileGrid of compiler.h under the given options.
Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message, const Options& options);
Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message, uint64_t& errorLine, const Options& options);
Status compileGrid(std::FILE* input, GridOutput& output, const char* inputName, std::string& message,
                   uint64_t& errorLine, const Options& options);

}  // namespace gridwright
