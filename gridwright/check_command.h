// check_command.h -- gridwright --check: a description compiled in memory and its dungeon's play checked
#pragma once

#include <cstdio>
#include <string>

#include "dungeon/play_check.h"
#include "status.h"

namespace gridwright {

struct CheckOutcome {
  int status = kOk;     // the compile's error status, or the play's (dungeon::PlayStatus)
  std::string report;   // for the standard error stream: the compile's error (or, with allErrors, every
                        // error and warning), then the play's findings, each line ending in a line end
  std::string summary;  // for the standard output after a compile without error: one line and its end
};

// Compiles the open description as gridwright does, writing no grid, and checks the play of a dungeon;
// name stands for the file in messages. A classic description has nothing to win and passes.
CheckOutcome checkDescription(std::FILE* input, const char* name, bool allErrors,
                              const dungeon::PlayLimits& limits = {});

}  // namespace gridwright
