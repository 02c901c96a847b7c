// compile_memory.h -- compiles a description held in memory or read from a stream, no grid file involved
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dungeon/objects.h"
#include "grid_output.h"
#include "status.h"

namespace gridwright {

// A description compiled in memory: the grid's cells, or the first error as the command reports it.
struct CompiledGrid {
  Status status = kOk;
  std::string message;   // the first error, as gridwright prints it but without its line ends; empty after success
  std::uint64_t line = 0;  // the description line of the error (from 1), 0 when no line is at fault
  std::string hints;       // notes that explain the error, one a line without the last line end; may be empty
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> cells;  // width x height tile codes row by row after success, else empty
  bool dungeon = false;             // the description was a dungeon one (its grid file has the object trailer)
  std::vector<dungeon::MapObject> objects;  // a dungeon's objects in the description's order, else empty
  // After success, the description's warnings as --all-errors reports them, "NAME:LINE: warning: ...",
  // one line each without its line end.
  std::vector<std::string> warnings;
};

// Compiles size bytes of description exactly as gridwright compiles a file; name stands for the file in
// messages. Writes no file. The warnings come from the compile that reports every finding; the error,
// when there is one, is the first as the plain compile reports it.
CompiledGrid compileInMemory(const void* description, std::size_t size, const char* name);

// Compiles the description read from input exactly as gridwright compiles a file, the rows going to
// output rather than to cells, which stay empty; width and height are the grid's once its size was read.
// name stands for the file in messages. The output may refuse the size (Accept) and stop the compile
// (Stopped, status kStopped).
// With kWithWarnings the compile reports every finding, as --all-errors does: after success, warnings
// holds its lines; after a failure, message holds the whole report and hints the warnings up to the
// first error's line as notes ("NAME:LINE: note: ..."), and the plain compile tells the first error as
// gridwright prints it.
enum class Findings { kFirstError, kWithWarnings };
CompiledGrid compileInto(std::FILE* input, const char* name, GridOutput& output,
                         Findings findings = Findings::kFirstError);

}  // namespace gridwright
