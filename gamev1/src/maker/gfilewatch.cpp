// gfilewatch.cpp -- the file watch: inotify on the file's directory, or a comparison of time and size
#include "gfilewatch.h"

#include <filesystem>
#include <system_error>

#ifdef __linux__
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

GFileWatch::GFileWatch(const std::string& path) : path(path) {
  const std::filesystem::path file(path);
  name = file.filename().string();
  Restat();
#ifdef __linux__
  const std::string directory = file.has_parent_path() ? file.parent_path().string() : ".";
  constexpr unsigned kChanges = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
  queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  wake = eventfd(0, EFD_CLOEXEC);
  if (queue >= 0 && wake >= 0 && inotify_add_watch(queue, directory.c_str(), kChanges) >= 0) {
    listening = true;
    listener = std::thread([this] { Listen(); });
  }
#endif
}

GFileWatch::~GFileWatch() {
#ifdef __linux__
  if (listener.joinable()) {
    const std::uint64_t one = 1;
    (void)!write(wake, &one, sizeof one);
    listener.join();
  }
  if (queue >= 0) close(queue);
  if (wake >= 0) close(wake);
#endif
}

bool GFileWatch::Changed() {
  if (listening.load(std::memory_order_relaxed)) return changed.exchange(false, std::memory_order_relaxed);
  return Restat() || changed.exchange(false, std::memory_order_relaxed);
}

// Waits for changes until woken to stop, or until the directory itself is gone.
void GFileWatch::Listen() {
#ifdef __linux__
  pollfd waits[2] = {{queue, POLLIN, 0}, {wake, POLLIN, 0}};
  while (listening.load(std::memory_order_relaxed)) {
    if (poll(waits, 2, -1) < 0) continue;
    if (waits[1].revents) return;
    if (Drain()) changed.store(true, std::memory_order_relaxed);
  }
#endif
}

// Reads every queued event; only those naming the file count.
bool GFileWatch::Drain() {
  bool named = false;
#ifdef __linux__
  alignas(inotify_event) char events[8192];
  ssize_t got = 0;
  while ((got = read(queue, events, sizeof events)) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && name == event->name) named = true;
      // The directory itself went away: nothing is left to watch, so times are compared instead.
      if (event->mask & IN_IGNORED) {
        listening.store(false, std::memory_order_relaxed);
        return true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
#endif
  return named;
}

// Only the frame thread calls this, and only once the listening thread has stopped or never ran.
bool GFileWatch::Restat() {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  const std::int64_t newStamp = error ? 0 : time.time_since_epoch().count();
  const std::uintmax_t newSize = error ? 0 : std::filesystem::file_size(path, error);
  const bool differs = newStamp != stamp || newSize != size;
  stamp = newStamp;
  size = error ? 0 : newSize;
  return differs;
}
