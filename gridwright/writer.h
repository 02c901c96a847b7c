// writer.h -- draws, fixes and writes the grid file row by row, without ever holding the whole grid
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "grid_output.h"
#include "raster.h"
#include "reader.h"
#include "status.h"

namespace gridwright {

// A grid file: width and height as 16-bit little-endian values, then the cells row by row, written to
// an open stream. Only a regular file can be emptied again.
class GridFile final : public GridOutput {
 public:
  GridFile(std::FILE* output, const char* outputName) : output(output), outputName(outputName) {}

  bool CanDiscard() const override;
  bool Begin(uint32_t width, uint32_t height) override;
  bool Rows(uint32_t first, uint32_t count, const uint8_t* codes) override;
  bool End() override;
  void Discard() override;
  std::string WriteError() const override;
  std::FILE* Stream() override { return output; }
  const char* Name() const override { return outputName; }

 private:
  bool Write(const uint8_t* bytes, size_t count);

  std::FILE* output;
  const char* outputName;
  uint32_t width = 0;
  int writeErrno = 0;  // of the write or flush that failed
};

// Draws every row that a diagonal crosses, only to find the first combination error of the description.
// Stops early, finding nothing more, once the output asks to stop.
Clash findFirstClash(const Description& description, const GridOutput* output = nullptr);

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

// Gives output the header and cells of the grid file written to stream, from its start: Accept, Begin,
// the rows, End. Returns kOk, kSizeError when the output refuses the size, or kWriteError.
Status replayGridFile(std::FILE* stream, GridOutput& output, std::string& message);

// Sets the message of a compile that its output stopped, and returns kStopped.
Status stoppedCompile(std::string& message);

// Writes the grid to the output row by row, each row given once it and the row below it are drawn and it
// is fixed. Stops writing at the first combination error or failed write, and goes on only drawing what
// can hold the first combination error, which clash then receives. Returns kOk, kWriteError with the
// output's message when it did not take every row, or kStopped when it asked to stop.
Status writeGrid(const Description& description, GridOutput& output, Clash& clash, std::string& message);

}  // namespace gridwright
