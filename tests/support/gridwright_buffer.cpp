// gridwright_buffer.cpp -- the map compiler between a memory stream and a memory-backed regular file
#include "gridwright_buffer.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "format.h"

namespace gridwright {

Status compileBuffer(const void* description, size_t size, std::string& gridFile, std::string& message,
                     const Options& options) {
  gridFile.clear();
  // The grid file is a regular file held in memory, so that it is written exactly as a file on disk.
  int fd = memfd_create("grid", 0);
  std::FILE* input = fmemopen(const_cast<void*>(description), size, "r");
  std::FILE* output = fd >= 0 && input ? fdopen(fd, "w+b") : nullptr;
  if (!output) {
    message = formatText("ERROR: cannot open memory streams: %s\n", std::strerror(errno));
    if (input) std::fclose(input);
    if (fd >= 0) close(fd);
    return kReadError;
  }
  Status status = compileGrid(input, output, "description", "grid", message, options);
  std::fclose(input);
  std::fflush(output);
  struct stat info {};
  if (fstat(fd, &info) == 0) {
    gridFile.resize(size_t(info.st_size));
    ssize_t got = pread(fd, gridFile.data(), gridFile.size(), 0);
    gridFile.resize(got > 0 ? size_t(got) : 0);
  }
  std::fclose(output);
  return status;
}

}  // namespace gridwright
