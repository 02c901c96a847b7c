// gfilewatch.h -- notices when one file changes on disk: written in place, replaced, moved away or back
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class GFileWatchThread;

// Watches one file by its path, not by the inodes that happen to lie on it today. The file's directory is
// watched for the file's name; when that directory is renamed or deleted, its nearest existing ancestor
// is watched until a directory of that name is there again. A symbolic link is watched together with the
// file it leads to, and a link pointed elsewhere is followed. One thread serves every watch of the program,
// however many there are: it waits for their change queues (inotify) and checks a few times a second that
// the directories on each path are still the ones watched, so asking costs no system call. Without a
// change queue it compares the file's status instead, and cannot tell whether a writer still holds the file.
class GFileWatch {
 public:
  // What happened to the file since the last Take.
  struct Changes {
    bool written = false;     // whole: a writer closed it, it was renamed into place, or the path leads
                              // to another file now
    bool writing = false;     // modified, created or removed since the last close: a writer may hold it
    bool attributes = false;  // its permissions or times changed
  };

  // useQueue false compares status even where the system has a change queue.
  explicit GFileWatch(const std::string& path, bool useQueue = true);
  ~GFileWatch();
  GFileWatch(const GFileWatch&) = delete;
  GFileWatch& operator=(const GFileWatch&) = delete;

  // The changes seen since the last call, and forgets them.
  Changes Take();
  // True when the system's change queue is used; false when status comparisons stand in for it.
  bool Queued() const { return queue >= 0; }

 private:
  // One watched directory and the name in it that matters.
  struct Watch {
    int descriptor;
    std::string name;
    bool holdsFile;  // name is the file (or a link on the way to it); otherwise a missing directory
  };

  friend class GFileWatchThread;

  void Arm();
  void Drain();
  void Handle(const Watch& watch, std::uint32_t mask, bool& rearm);
  void Verify();
  std::string Structure() const;
  std::string FileStatus() const;

  std::string path;
  std::vector<std::string> chain;  // path, then each link's target in turn
  std::vector<Watch> watches;
  std::string armedStructure;      // the directories and links as they were when armed
  std::string lastStatus;          // without a change queue: the file's status at the last look
  bool statusSettling = false;
  int queue = -1;         // the inotify descriptor
  bool listened = false;  // served by the watch thread; otherwise Take looks itself
  std::chrono::steady_clock::time_point nextVerify;  // the thread's next look at the path
  std::atomic<bool> written{false};
  std::atomic<bool> writing{false};
  std::atomic<bool> attributes{false};
};
