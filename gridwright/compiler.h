// compiler.h -- the map compiler as a library: description in, grid file or an error out
#pragma once

#include <cstdio>
#include <string>

#include "status.h"

namespace gridwright {

// Compiles the open description into the open grid file. Nothing is left in the grid file unless the
// whole description compiled: a regular file written in part is emptied again, and into any other
// output nothing is written before the description is known to compile. Returns the program's exit
// status; message holds what to report.
Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message);

}  // namespace gridwright
