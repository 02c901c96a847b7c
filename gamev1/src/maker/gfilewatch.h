// gfilewatch.h -- notices when one file changes on disk, including when it is replaced by another
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

// Watches one file by its directory, so that a file written elsewhere and renamed over it (as editors
// do) is seen as well as one written in place. Where the system queues changes (inotify), a thread of
// the watch waits for them and asking costs no system call; elsewhere, or once the directory is gone,
// each question compares the file's time and size, so ask only a few times a second.
class GFileWatch {
 public:
  explicit GFileWatch(const std::string& path);
  ~GFileWatch();
  GFileWatch(const GFileWatch&) = delete;
  GFileWatch& operator=(const GFileWatch&) = delete;

  // True when the file was written, replaced, created or removed since the last call.
  bool Changed();

 private:
  void Listen();
  bool Drain();
  bool Restat();

  std::string path;
  std::string name;  // the file's name within its directory
  int queue = -1;    // the inotify descriptor
  int wake = -1;     // written to end the listening thread
  std::thread listener;
  std::atomic<bool> changed{false};
  std::atomic<bool> listening{false};  // false: compare times instead
  std::int64_t stamp = 0;
  std::uintmax_t size = 0;
};
