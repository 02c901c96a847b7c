// gfilewatch.h -- notices when one file changes on disk, including when it is replaced by another
#pragma once

#include <cstdint>
#include <string>

// Watches one file by its directory, so that a file written elsewhere and renamed over it (as editors
// and gridwright do) is seen as well as one written in place. Asking costs no disk access: the system
// queues the changes (inotify), or, where it cannot, the file's time and size are compared on request.
class GFileWatch {
 public:
  explicit GFileWatch(const std::string& path);
  ~GFileWatch();
  GFileWatch(const GFileWatch&) = delete;
  GFileWatch& operator=(const GFileWatch&) = delete;

  // True when the file was written, replaced, created or removed since the last call.
  bool Changed();

 private:
  std::string path;
  std::string name;  // the file's name within its directory
  int queue = -1;    // the inotify descriptor, -1 when comparing times instead
  std::int64_t stamp = 0;
  std::uintmax_t size = 0;

  bool Drain();
  bool Restat();
};
