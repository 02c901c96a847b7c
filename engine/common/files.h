// files.h -- how the engines open and read files: regular files only, in blocks or whole up to a limit
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "hge.h"

namespace delvora {

// The most a whole-file read takes. The configuration, fonts and resources are far smaller; a larger
// file is a mistake (or /dev/zero behind a link), not something to fill memory with.
constexpr std::size_t kMaxWholeFile = std::size_t{16} << 20;

// Why a file that exists was not read. Absent and unreadable files have no refusal: the engines say
// nothing about them, as callers treat them as missing by design.
enum class FileRefusal { None, NotRegular, TooLarge };

// The refusal as the end of a log line: "it is not a regular file".
const char* RefusalText(FileRefusal refusal);

// A regular file on disk, read through its descriptor.
class DiskFile final : public hgeFile {
 public:
  // Opens path for reading. Null when it cannot be opened (errno says why) or when it names anything
  // but a regular file (refusal says so; errno is EISDIR for a directory, EINVAL otherwise). The open
  // does not block, so a pipe with no writer is refused, not waited on.
  static std::unique_ptr<DiskFile> Open(const std::string& path, FileRefusal* refusal = nullptr);
  ~DiskFile() override;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  std::size_t Read(void* buffer, std::size_t size) override;
  std::uint64_t Size() const override { return size; }
  bool Failed() const override { return failed; }

 private:
  DiskFile(int fd, std::uint64_t size) : fd(fd), size(size) {}

  int fd;
  std::uint64_t size;
  bool failed = false;
};

// Bytes in memory read as a file. It shares them, so they may be replaced by their owner meanwhile.
class MemoryFile final : public hgeFile {
 public:
  explicit MemoryFile(std::shared_ptr<const std::string> bytes) : bytes(std::move(bytes)) {}

  std::size_t Read(void* buffer, std::size_t size) override;
  std::uint64_t Size() const override { return bytes->size(); }
  bool Failed() const override { return false; }

 private:
  std::shared_ptr<const std::string> bytes;
  std::size_t position = 0;
};

// Reads the rest of file into bytes. False on a read error, and, with refusal TooLarge, past
// limit bytes, whatever Size said at the open (a file may grow).
bool ReadWholeFile(hgeFile& file, std::string& bytes, FileRefusal* refusal = nullptr,
                   std::size_t limit = kMaxWholeFile);

// The most bytes an image file may hold. Pictures of the largest size taken are far smaller.
constexpr std::size_t kMaxImageFile = std::size_t{256} << 20;

// Reads an image file whole, as DiskFile opens it (regular files only, never waited on), and checks
// the size its header declares against mostPerSide and kMaxImageTexels, so that a picture too large
// is refused before anything decodes it. False with the reason in error.
bool ReadImageFile(const std::string& path, std::uint32_t mostPerSide, std::string& bytes, std::string& error);

// The same check on bytes already read: empty when they may be decoded, the reason otherwise.
std::string ImageRefusal(std::string_view bytes, std::uint32_t mostPerSide);

// Opens a log file for writing, emptied. Only a regular file (or a new one) is taken, and the open never
// blocks: a pipe, a device or a directory gives null with refusal "it is not a regular file"; another
// failure gives null with the system's reason.
std::FILE* OpenLogFile(const std::string& path, std::string& refusal);

}  // namespace delvora
