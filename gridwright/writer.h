// writer.h -- draws, fixes and writes the grid file row by row, without ever holding the whole grid
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "raster.h"
#include "reader.h"
#include "status.h"

namespace gridwright {

// Draws every row that a diagonal crosses, only to find the first combination error of the description.
Clash findFirstClash(const Description& description);

// What drawing the whole description finds, by segment: the first combination error of each diagonal, and
// the first cell where each straight segment replaces a quarter of an earlier diagonal; of each kind only
// the first by segment up to a limit, and a count of the segments left out.
struct DrawingFindings {
  std::vector<Clash> clashes;
  std::vector<Cut> cuts;
  uint64_t unkeptClashes = 0;
  uint64_t unkeptCuts = 0;
};
DrawingFindings findEveryClash(const Description& description, size_t clashLimit, size_t cutLimit);

// Writes the grid file: width and height as 16-bit little-endian values, then the cells row by row, each
// row written once it and the row below it are drawn and it is fixed. Stops writing at the first
// combination error or failed write, and goes on only drawing what can hold the first combination error,
// which clash then receives. Returns kOk, or kWriteError with its message when the stream does not take
// every byte.
Status writeGrid(const Description& description, std::FILE* output, const char* outputName, Clash& clash,
                 std::string& message);

}  // namespace gridwright
