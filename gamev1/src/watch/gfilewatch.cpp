// gfilewatch.cpp -- the file watch: inotify on the directories along the path, or a comparison of status
#include "gfilewatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

namespace fs = std::filesystem;

// What is asked of the directory that holds the file, and of an ancestor waiting for a missing directory.
constexpr std::uint32_t kFileMask = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE |
                                    IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF | IN_MASK_ADD;
constexpr std::uint32_t kDirectoryMask = IN_CREATE | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF | IN_MASK_ADD;
// The watched directory itself went away or moved: the path must be looked up again.
constexpr std::uint32_t kGone = IN_IGNORED | IN_MOVE_SELF | IN_DELETE_SELF | IN_UNMOUNT;
constexpr std::uint32_t kWhole = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr std::uint32_t kUnfinished = IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM;
// How often the directories on the path are checked, and the file's status compared without a queue.
constexpr auto kVerifyQueued = std::chrono::milliseconds(200);
constexpr auto kVerifyStatus = std::chrono::milliseconds(100);
constexpr int kMaxLinks = 40;

std::string Parent(const fs::path& file) { return file.has_parent_path() ? file.parent_path().string() : "."; }

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The path, then the file each symbolic link leads to, in turn.
std::vector<std::string> Chain(const std::string& path) {
  std::vector<std::string> chain{path};
  char target[PATH_MAX];
  for (int links = 0; links < kMaxLinks; ++links) {
    const ssize_t length = ::readlink(chain.back().c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) break;
    const fs::path next(std::string(target, static_cast<std::size_t>(length)));
    chain.push_back(next.is_absolute() ? next.string() : (fs::path(Parent(chain.back())) / next).string());
  }
  return chain;
}

std::string Identity(const std::string& path, bool follow) {
  struct stat info {};
  if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return "-";
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

}  // namespace

// The one thread that serves every file watch: it polls their change queues together and looks at each
// path in turn. Watches come and go under its lock, so none is touched once it has left. Made with the
// first watch, it lasts as long as the program.
class GFileWatchThread {
 public:
  static GFileWatchThread& Instance() {
    // Never destroyed: the thread may still be waiting in poll while the program exits.
    static GFileWatchThread* const thread = new GFileWatchThread();
    return *thread;
  }

  // False when no thread can serve the watch; it then looks for itself whenever it is asked.
  bool Add(GFileWatch* watch) {
    std::lock_guard<std::mutex> lock(mutex);
    if (wake < 0) return false;
    if (!started) {
      try {
        std::thread([this] { Run(); }).detach();
      } catch (const std::system_error&) {
        return false;
      }
      started = true;
    }
    watch->nextVerify = std::chrono::steady_clock::now();
    watches.push_back(watch);
    Changed();
    return true;
  }

  void Remove(GFileWatch* watch) {
    std::lock_guard<std::mutex> lock(mutex);
    watches.erase(std::remove(watches.begin(), watches.end(), watch), watches.end());
    Changed();
  }

 private:
  GFileWatchThread() : wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

  void Changed() {
    ++generation;
    const std::uint64_t one = 1;
    (void)!write(wake, &one, sizeof one);
  }

  // Waits for any queue, or until the next look at a path is due. When the watches changed meanwhile it
  // waits again on the new set: a descriptor it polled may have been a watch's that has gone.
  void Run() {
    std::vector<pollfd> waits;
    std::vector<GFileWatch*> polled;
    std::uint64_t seen = ~std::uint64_t{0};
    for (;;) {
      auto next = std::chrono::steady_clock::now() + kVerifyStatus;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (seen != generation) {
          seen = generation;
          polled = watches;
          waits.assign(1, pollfd{wake, POLLIN, 0});
          for (const GFileWatch* watch : polled) waits.push_back(pollfd{watch->queue, POLLIN, 0});
        }
        for (const GFileWatch* watch : polled) next = std::min(next, watch->nextVerify);
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
      if (poll(waits.data(), waits.size(), static_cast<int>(std::max<long long>(0, left.count()))) < 0 && errno != EINTR)
        std::this_thread::sleep_for(kVerifyStatus);
      if (waits[0].revents) {
        std::uint64_t count = 0;
        (void)!read(wake, &count, sizeof count);
      }
      std::lock_guard<std::mutex> lock(mutex);
      if (seen != generation) continue;
      const auto now = std::chrono::steady_clock::now();
      for (std::size_t i = 0; i < polled.size(); ++i) {
        GFileWatch* watch = polled[i];
        if (waits[i + 1].revents) watch->Drain();
        if (now < watch->nextVerify) continue;
        watch->Verify();
        watch->nextVerify = now + (watch->queue >= 0 ? kVerifyQueued : kVerifyStatus);
      }
    }
  }

  std::mutex mutex;
  const int wake;  // written when the watches change
  bool started = false;
  std::vector<GFileWatch*> watches;
  std::uint64_t generation = 0;
};

GFileWatch::GFileWatch(const std::string& path, bool useQueue) : path(path) {
  lastStatus = Structure() + FileStatus();
  if (useQueue) queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (queue >= 0) Arm();
  listened = GFileWatchThread::Instance().Add(this);
}

GFileWatch::~GFileWatch() {
  if (listened) GFileWatchThread::Instance().Remove(this);
  if (queue >= 0) close(queue);
}

GFileWatch::Changes GFileWatch::Take() {
  if (!listened) {
    Drain();
    Verify();
  }
  Changes changes;
  changes.written = written.exchange(false, std::memory_order_acq_rel);
  changes.writing = writing.exchange(false, std::memory_order_acq_rel);
  changes.attributes = attributes.exchange(false, std::memory_order_acq_rel);
  return changes;
}

// Watches the directory of every file on the chain, or, where it is missing, the nearest ancestor that
// exists, for the name that leads towards it.
void GFileWatch::Arm() {
  for (const Watch& watch : watches) inotify_rm_watch(queue, watch.descriptor);
  watches.clear();
  // The structure is taken before the chain is followed: a link changed in between then differs from it
  // at the next look, and is armed again, rather than being taken as armed already.
  armedStructure = Structure();
  chain = Chain(path);
  for (const std::string& file : chain) {
    fs::path directory = Parent(file);
    std::string name = fs::path(file).filename().string();
    bool holdsFile = true;
    while (!IsDirectory(directory.string()) && directory != directory.parent_path() && directory.has_parent_path()) {
      name = directory.filename().string();
      directory = directory.parent_path();
      holdsFile = false;
    }
    const int descriptor =
        inotify_add_watch(queue, directory.c_str(), holdsFile ? kFileMask : (kDirectoryMask | IN_ONLYDIR));
    if (descriptor >= 0) watches.push_back({descriptor, name, holdsFile});
  }
}

// Reads every queued event; only those naming the file, a link on the way or a missing directory count.
void GFileWatch::Drain() {
  if (queue < 0) return;
  alignas(inotify_event) char events[8192];
  bool rearm = false;
  ssize_t got = 0;
  while ((got = read(queue, events, sizeof events)) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->mask & IN_Q_OVERFLOW) rearm = true;  // events were lost: look at everything again
      for (const Watch& watch : watches) {
        if (watch.descriptor != event->wd) continue;
        if (event->len == 0 && (event->mask & kGone)) rearm = true;
        if (event->len > 0 && watch.name == event->name) Handle(watch, event->mask, rearm);
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  // A link on the way may lead elsewhere now.
  if (!rearm && Structure() == armedStructure) return;
  Arm();
  writing.store(false, std::memory_order_release);
  written.store(true, std::memory_order_release);
}

void GFileWatch::Handle(const Watch& watch, std::uint32_t mask, bool& rearm) {
  if (!watch.holdsFile) {
    rearm = true;  // a directory on the way is there again
    return;
  }
  if (mask & kWhole) {
    writing.store(false, std::memory_order_release);
    written.store(true, std::memory_order_release);
  } else if (mask & kUnfinished) {
    writing.store(true, std::memory_order_release);
  }
  if (mask & IN_ATTRIB) attributes.store(true, std::memory_order_release);
}

// With a queue: the directories and links on the path must still be the ones watched. Without one: a
// change of the file's status counts once it has held for one look, as a writer may not be done.
void GFileWatch::Verify() {
  if (queue >= 0) {
    if (Structure() == armedStructure) return;
    Arm();
    writing.store(false, std::memory_order_release);
    written.store(true, std::memory_order_release);
    return;
  }
  const std::string status = Structure() + FileStatus();
  if (status != lastStatus) {
    lastStatus = status;
    statusSettling = true;
  } else if (statusSettling) {
    statusSettling = false;
    written.store(true, std::memory_order_release);
  }
}

// The chain of links and the directory each of its files lies in, as text that changes when either does.
std::string GFileWatch::Structure() const {
  std::string text;
  for (const std::string& file : Chain(path)) text += file + "\n" + Identity(Parent(file), true) + "\n";
  return text;
}

std::string GFileWatch::FileStatus() const {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "-";
  return Identity(path, true) + " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mode) + " " +
         std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
         std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
}
