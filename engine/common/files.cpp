// files.cpp -- opening regular files without blocking, block reads, and bounded whole-file reads
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "image_size.h"

namespace delvora {

// Opens files without waiting on pipes and reads them in blocks or whole up to a limit.
// DiskFile::Open vets the descriptor, ReadWholeFile drains any hgeFile, and ReadImageFile joins
// the two with a check of the picture's declared size. Failures come back as a FileRefusal, as
// errno or as text, so errno must be read before another call changes it.
const char* RefusalText(FileRefusal refusal) {
  switch (refusal) {
    case FileRefusal::None: break;
    case FileRefusal::NotRegular: return "it is not a regular file";
    case FileRefusal::TooLarge: return "it is larger than 16 MiB";
  }
  return "";
}

std::unique_ptr<DiskFile> DiskFile::Open(const std::string& path, FileRefusal* refusal) {
  // O_NONBLOCK only for the open itself: opening a pipe waits for a writer without it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info {};
  // The check is on the open descriptor, not the path, so the file tested is the very one that
  // will be read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const bool directory = S_ISDIR(info.st_mode);
    ::close(fd);
    if (refusal) *refusal = FileRefusal::NotRegular;
    // Set after close, which may change errno itself.
    errno = directory ? EISDIR : EINVAL;
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<DiskFile>(new DiskFile(fd, static_cast<std::uint64_t>(info.st_size)));
}

DiskFile::~DiskFile() { ::close(fd); }

std::size_t DiskFile::Read(void* buffer, std::size_t size) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  // One read may give less than asked: for 65536 bytes it may return 40000, and the next turn asks
  // for 25536. Bytes got before an error are still counted, so callers need Failed to tell an
  // error from the end.
  while (done < size) {
    const ssize_t got = ::read(fd, out + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = true;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::size_t MemoryFile::Read(void* buffer, std::size_t size) {
  // position never passes the size, so the subtraction cannot wrap; at the end count is 0.
  const std::size_t count = std::min(size, bytes->size() - position);
  std::memcpy(buffer, bytes->data() + position, count);
  position += count;
  return count;
}

bool ReadWholeFile(hgeFile& file, std::string& bytes, FileRefusal* refusal, std::size_t limit) {
  bytes.clear();
  if (file.Size() > limit) {
    if (refusal) *refusal = FileRefusal::TooLarge;
    return false;
  }
  bytes.reserve(static_cast<std::size_t>(file.Size()));
  char block[65536];
  while (std::size_t got = file.Read(block, sizeof block)) {
    // Checked again per block because the file may have grown since Size was taken. Exactly limit
    // bytes still pass.
    if (bytes.size() + got > limit) {
      bytes.clear();
      if (refusal) *refusal = FileRefusal::TooLarge;
      return false;
    }
    bytes.append(block, got);
  }
  return !file.Failed();
}

std::string ImageRefusal(std::string_view bytes, std::uint32_t mostPerSide) {
  const std::optional<ImageSize> size = ImageSizeFromHeader(bytes);
  // Bytes whose header yields no size give an empty reason, so they pass this check.
  return size ? ImageSizeRefusal(*size, mostPerSide) : std::string();
}

bool ReadImageFile(const std::string& path, std::uint32_t mostPerSide, std::string& bytes, std::string& error) {
  FileRefusal refusal = FileRefusal::None;
  const std::unique_ptr<DiskFile> file = DiskFile::Open(path, &refusal);
  if (!file) {
    error = refusal != FileRefusal::None ? RefusalText(refusal) : std::strerror(errno);
    return false;
  }
  if (!ReadWholeFile(*file, bytes, &refusal, kMaxImageFile)) {
    // RefusalText names the 16 MiB limit, so the image limit needs its own wording here.
    error = refusal == FileRefusal::TooLarge ? "it is larger than 256 MiB" : std::strerror(errno ? errno : EIO);
    return false;
  }
  error = ImageRefusal(bytes, mostPerSide);
  if (error.empty()) return true;
  bytes.clear();
  return false;
}

std::FILE* OpenLogFile(const std::string& path, std::string& refusal) {
  struct stat info {};
  // Preset for the early returns; it stays set on success, so refusal means something only when
  // the result is null.
  refusal = RefusalText(FileRefusal::NotRegular);
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return nullptr;
  // There is no O_TRUNC: the file is emptied only once fstat has shown it to be regular.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    // ENXIO: a pipe with no reader, which only a non-blocking open reports instead of waiting.
    if (errno != ENXIO && errno != EISDIR) refusal = std::strerror(errno);
    return nullptr;
  }
  std::FILE* file = nullptr;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (::ftruncate(fd, 0) == 0) file = ::fdopen(fd, "w");
    if (!file) refusal = std::strerror(errno);
  }
  // After a successful fdopen the stream owns fd, so it is closed here only without one.
  if (!file) ::close(fd);
  return file;
}

}  // namespace delvora
