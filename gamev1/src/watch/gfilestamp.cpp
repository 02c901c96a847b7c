// gfilestamp.cpp -- file stamps from stat, and a look at a file's last byte
#include "gfilestamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

GFileStamp GFileStamp::Of(const std::string& path) {
  struct stat info {};
  GFileStamp stamp;
  if (::stat(path.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return stamp;
}

bool GEndsWithLineEnd(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;  // nothing to judge: the load's own result stands
  struct stat info {};
  char last = '\n';
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      ::pread(fd, &last, 1, info.st_size - 1) != 1)
    last = '\n';
  ::close(fd);
  return last == '\n';
}
