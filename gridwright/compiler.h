// compiler.h -- the map compiler as a library: description in, grid file or an error out
#pragma once

#include <cstdint>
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

// The same, with errorLine set to the description line (from 1) of the error reported: the line of the
// point or segment at fault, of the diagonal that meets a passage, line 1 for the grid's size; 0 after
// success and where no line is at fault (a file that cannot be read or written, too little memory).
Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message, uint64_t& errorLine);

}  // namespace gridwright
