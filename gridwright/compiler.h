// compiler.h -- the map compiler as a library: description in, grid file or an error out
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "grid_output.h"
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

// The same into any output (grid_output.h): its Accept sees the grid's size as soon as the first line is
// read, and its Stopped is asked between lines and rows. Returns kStopped once it said to stop.
Status compileGrid(std::FILE* input, GridOutput& output, const char* inputName, std::string& message,
                   uint64_t& errorLine);

// Compiles as compileGrid does, and reports every error of the description rather than the first alone,
// with warnings for input that draws nothing without an error. report receives them in the order of the
// description's lines, each on a line of its own as "INPUTNAME:LINE: " followed by the message; notes
// after an error say what to do where the message alone does not. The status is compileGrid's, and the
// grid is written only when there is no error.
Status compileGridReporting(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                            std::string& report);

}  // namespace gridwright
