// gmapcompile.cpp -- the compiler's rows stored into a map's cells, and an engine file read as a stream
#include "gmapcompile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "gmapsize.h"

namespace {

// The stream's reads go to the engine's file; a failed read is a read error of the stream.
ssize_t ReadFile(void* cookie, char* buffer, std::size_t size) {
  auto* file = static_cast<hgeFile*>(cookie);
  errno = 0;
  const std::size_t got = file->Read(buffer, size);
  if (got == 0 && file->Failed()) {
    if (errno == 0) errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(got);
}

struct CloseStream {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};

}  // namespace

bool GMapCells::Accept(std::uint32_t width, std::uint32_t height, std::string& message) {
  message = GGridTooLarge(width, height);
  if (message.empty()) return true;
  message += "\n";
  return false;
}

bool GMapCells::Begin(std::uint32_t width, std::uint32_t height) {
  if (map.PrepareCells(width, height)) return true;
  refusal = GNoMemoryFor(width, height);
  return false;
}

bool GMapCells::Rows(std::uint32_t first, std::uint32_t count, const std::uint8_t* codes) {
  const std::uint64_t width = map.GetWidth();
  map.StoreTiles(first * width, codes, static_cast<std::size_t>(count * width));
  if (progress) RaiseProgress(static_cast<std::uint64_t>(first) + count, map.GetHeight());
  return true;
}

void GMapCells::Coded(std::uint32_t rows, std::uint32_t height) {
  if (progress && height > 0) RaiseProgress(rows, height);
}

// A dungeon's rows are coded, then stored: the bar follows the first and never goes back for the second.
void GMapCells::RaiseProgress(std::uint64_t rows, std::uint64_t height) {
  const auto percent = static_cast<std::uint32_t>(rows * 100 / height);
  std::uint32_t shown = progress->percent.load(std::memory_order_relaxed);
  while (shown < percent && !progress->percent.compare_exchange_weak(shown, percent, std::memory_order_relaxed)) {
  }
}

bool GMapCells::Stopped() const { return progress && progress->cancel.load(std::memory_order_relaxed); }

gridwright::CompiledGrid GCompileFile(hgeFile& file, const std::string& name, gridwright::GridOutput& output,
                                      gridwright::Findings findings) {
  const cookie_io_functions_t functions{&ReadFile, nullptr, nullptr, nullptr};
  const std::unique_ptr<std::FILE, CloseStream> stream(fopencookie(&file, "r", functions));
  if (!stream) {
    gridwright::CompiledGrid failed;
    failed.status = gridwright::kReadError;
    failed.message = "ERROR: cannot read input file " + name + ": " + std::strerror(errno ? errno : ENOMEM);
    return failed;
  }
  return gridwright::compileInto(stream.get(), name.c_str(), output, findings);
}
