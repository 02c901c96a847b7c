// compile_memory.cpp -- the command's compile path into an anonymous memory file, read back in place
#include "compile_memory.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "compiler.h"
#include "compiler_internal.h"
#include "format.h"

namespace gridwright {
namespace {

// The grid goes to a memory file rather than a growing buffer: it is then a regular file that the
// compiler writes as it writes one on disk (streamed, emptied after a late error), and it is read
// back through a mapping instead of a second copy.
struct MemoryFiles {
  int fd = -1;
  std::FILE* input = nullptr;
  std::FILE* output = nullptr;
  ~MemoryFiles() {
    if (input) std::fclose(input);
    if (output) std::fclose(output);
    else if (fd >= 0) close(fd);
  }
};

void trimLineEnds(std::string& message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
}

// A dungeon's message names its line as gridwright prints it; the line is kept apart here, as for a
// classic description.
void dropLinePrefix(std::string& message, const char* name, uint64_t line) {
  const std::string prefix = formatText("%s:%llu: ", name, static_cast<unsigned long long>(line));
  if (line != 0 && message.compare(0, prefix.size(), prefix) == 0) message.erase(0, prefix.size());
}

// Copies the cells of the grid file held in fd; false when it is not the whole grid it says it is,
// followed by the trailer of grid.objects when it is a dungeon's.
bool readBack(int fd, CompiledGrid& grid) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size < 4) return false;
  const size_t size = size_t(info.st_size);
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) return false;
  const auto* bytes = static_cast<const uint8_t*>(mapped);
  grid.width = uint32_t(bytes[0] | bytes[1] << 8);
  grid.height = uint32_t(bytes[2] | bytes[3] << 8);
  const size_t cells = size_t(grid.width) * grid.height;
  const size_t trailer =
      grid.dungeon ? dungeon::kTrailerHeaderBytes + grid.objects.size() * dungeon::kTrailerObjectBytes : 0;
  const bool whole = size - 4 == cells + trailer;
  if (whole) grid.cells.assign(bytes + 4, bytes + 4 + cells);
  munmap(mapped, size);
  return whole;
}

}  // namespace

CompiledGrid compileInMemory(const void* description, size_t size, const char* name) {
  CompiledGrid grid;
  MemoryFiles files;
  files.fd = memfd_create("grid", MFD_CLOEXEC);
  // fmemopen refuses an empty buffer; an empty description reads the same from /dev/null.
  files.input = size ? fmemopen(const_cast<void*>(description), size, "r") : std::fopen("/dev/null", "r");
  if (files.fd >= 0 && files.input) files.output = fdopen(files.fd, "w+b");
  if (!files.output) {
    grid.status = kReadError;
    grid.message = formatText("ERROR: cannot read input file %s: %s", name, std::strerror(errno));
    return grid;
  }
  Options options;
  CompileExtras extras;
  options.extras = &extras;
  grid.status = compileGrid(files.input, files.output, name, "grid", grid.message, grid.line, options);
  grid.dungeon = extras.dungeon;
  grid.objects = std::move(extras.objects);
  grid.hints = std::move(extras.hints);
  trimLineEnds(grid.message);
  trimLineEnds(grid.hints);
  dropLinePrefix(grid.message, name, grid.line);
  if (grid.status == kOk && (std::fflush(files.output) != 0 || !readBack(files.fd, grid))) {
    grid.status = kWriteError;
    grid.message = formatText("ERROR: cannot write grid file %s: %s", "grid", std::strerror(errno ? errno : EIO));
  }
  if (grid.status != kOk) grid.cells.clear(), grid.objects.clear(), grid.width = grid.height = 0;
  return grid;
}

}  // namespace gridwright
