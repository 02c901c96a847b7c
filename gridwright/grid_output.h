// grid_output.h -- where a compile puts its grid: the size as soon as it is read, then the fixed rows
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace gridwright {

// Receives one compiled grid: a grid file on disk (GridFile, writer.h), a buffer, or a map's own cells.
// The compiler calls Accept once the description's first line gave the size, then, only if the whole
// description is known to compile or what was written can be taken back, Begin, the rows top to
// bottom and End; Discard after an error found once writing had begun.
class GridOutput {
 public:
  virtual ~GridOutput() = default;

  // The grid's size, before the rest of the description is read. False refuses the grid: message
  // then says why, as one line ending in a line end, and the compile ends with kSizeError at no line.
  virtual bool Accept(std::uint32_t width, std::uint32_t height, std::string& message) {
    (void)width, (void)height, (void)message;
    return true;
  }
  // Whether Discard can take back what was written; where it cannot, every error is looked for first.
  virtual bool CanDiscard() const = 0;
  // Writing begins. False when it fails (WriteError says why), as for Rows and End.
  virtual bool Begin(std::uint32_t width, std::uint32_t height) = 0;
  // count fixed rows of the grid's width, from row first on, rows coming top to bottom.
  virtual bool Rows(std::uint32_t first, std::uint32_t count, const std::uint8_t* codes) = 0;
  // Every row is there.
  virtual bool End() = 0;
  virtual void Discard() = 0;
  // Why Begin, Rows or End failed: one line ending in a line end.
  virtual std::string WriteError() const = 0;
  // Asked between the description's lines and between rows: true ends the compile with kStopped.
  virtual bool Stopped() const { return false; }
  // Told how many rows a compile that codes the whole grid before writing it (a dungeon's) has coded so
  // far, of height; Rows then follows for all of them at once.
  virtual void Coded(std::uint32_t rows, std::uint32_t height) { (void)rows, (void)height; }
  // The stream of a grid file, for a compile that writes one whole (a dungeon's); null for any other
  // output, which then gets the file's cells replayed from memory. Name is the file's, for messages.
  virtual std::FILE* Stream() { return nullptr; }
  virtual const char* Name() const { return "grid"; }
};

}  // namespace gridwright
