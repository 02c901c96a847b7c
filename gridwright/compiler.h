// compiler.h -- the map compiler as a library: description in, grid file or an error out
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "grid.h"

namespace gridwright {

// The longest piece of a line that is read at once; longer lines are read as several polylines.
constexpr size_t kPieceLength = 2048;

struct Options {
  uint64_t maxCells = UINT64_MAX;  // larger grids are refused as if they could not be allocated
  bool batchVerticals = true;      // false draws every segment at once (the same grid, more slowly)
};

// Reads the description from input, draws its polylines into grid and runs the fix-up pass. Returns kOk,
// or an error status with its message (one or more lines, as the program prints them).
Status compileDescription(std::FILE* input, const char* inputName, Grid& grid, std::string& message,
                          const Options& options = {});

// Writes the grid file: width and height as 16-bit little-endian values, then the cells row by row.
// Returns kOk, or kWriteError with its message when the stream does not take every byte.
Status writeGrid(const Grid& grid, std::FILE* output, const char* outputName, std::string& message);

// Compiles the open description into the open grid file. Nothing is written to the grid file unless the
// whole description compiled. Returns the program's exit status; message holds what to report.
Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message, const Options& options = {});

// Compiles a description held in memory; gridFile receives the grid file's bytes, none after an error.
Status compileBuffer(const void* description, size_t size, std::string& gridFile, std::string& message,
                     const Options& options = {});

}  // namespace gridwright
