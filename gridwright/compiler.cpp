// compiler.cpp -- reads the whole description, then draws, fixes and writes the grid file row by row
#include "compiler.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "compiler_internal.h"
#include "format.h"
#include "reader.h"
#include "writer.h"

namespace gridwright {
namespace {

bool isRegularFile(std::FILE* stream) {
  struct stat info {};
  int fd = fileno(stream);
  return fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Throws away what was written to a regular file, buffered or not, leaving it empty.
void emptyOutput(std::FILE* output) {
  __fpurge(output);
  if (ftruncate(fileno(output), 0) == 0) std::rewind(output);
}

Status compileDescription(const Description& description, std::FILE* output, const char* outputName,
                          std::string& message, uint64_t& errorLine, const Options& options) {
  bool canEmpty = isRegularFile(output);
  // Only a diagonal can meet a cell that is not empty. Such an error must be known before writing to an
  // output that cannot be emptied again, and before reporting an error that ended the reading.
  bool mayClash = description.diagonals > 0;
  if (description.stopStatus != kOk || (mayClash && (!canEmpty || options.checkFirst))) {
    Clash clash = findFirstClash(description);
    if (clash.found) {
      message = clash.Message();
      errorLine = description.LineOf(clash.segment);
      return kCombinationError;
    }
    if (description.stopStatus != kOk) {
      message = description.stopMessage;
      errorLine = description.stopLine;
      return description.stopStatus;
    }
  }
  Clash clash;
  Status status = writeGrid(description, output, outputName, clash, message);
  if (clash.found) {
    message = clash.Message();
    errorLine = description.LineOf(clash.segment);
    status = kCombinationError;
  }
  if (status != kOk && canEmpty) emptyOutput(output);
  return status;
}

}  // namespace

Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message, uint64_t& errorLine, const Options& options) {
  errorLine = 0;
  try {
    Description description;
    Status status = readDescription(input, inputName, options.maxCells, description, message);
    if (status != kOk) errorLine = description.stopLine;
    return status == kOk ? compileDescription(description, output, outputName, message, errorLine, options)
                         : status;
  } catch (const std::bad_alloc&) {
    message = formatText("ERROR: not enough memory to compile %s\n", inputName);
    if (isRegularFile(output)) emptyOutput(output);
    return kSizeError;
  }
}

Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message, const Options& options) {
  uint64_t errorLine = 0;
  return compileGrid(input, output, inputName, outputName, message, errorLine, options);
}

Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message, uint64_t& errorLine) {
  return compileGrid(input, output, inputName, outputName, message, errorLine, Options{});
}

Status compileGrid(std::FILE* input, std::FILE* output, const char* inputName, const char* outputName,
                   std::string& message) {
  return compileGrid(input, output, inputName, outputName, message, Options{});
}

}  // namespace gridwright
