// gfilewatch.cpp -- the file watch: inotify on the file's directory, or a comparison of time and size
#include "gfilewatch.h"

#include <filesystem>
#include <system_error>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

constexpr unsigned kChanges = 0
#ifdef __linux__
    | IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE
#endif
    ;

}  // namespace

GFileWatch::GFileWatch(const std::string& path) : path(path) {
  const std::filesystem::path file(path);
  name = file.filename().string();
#ifdef __linux__
  queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const std::string directory = file.has_parent_path() ? file.parent_path().string() : ".";
  if (queue >= 0 && inotify_add_watch(queue, directory.c_str(), kChanges) < 0) {
    close(queue);
    queue = -1;
  }
#endif
  Restat();
}

GFileWatch::~GFileWatch() {
#ifdef __linux__
  if (queue >= 0) close(queue);
#endif
}

bool GFileWatch::Changed() { return queue >= 0 ? Drain() : Restat(); }

// Reads every queued event; only those naming the file count.
bool GFileWatch::Drain() {
  bool changed = false;
#ifdef __linux__
  alignas(inotify_event) char events[8192];
  for (;;) {
    const ssize_t got = read(queue, events, sizeof events);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && name == event->name) changed = true;
      // The directory itself going away leaves nothing to watch: fall back to comparing times.
      if (event->mask & IN_IGNORED) {
        close(queue);
        queue = -1;
        return true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
#endif
  return changed;
}

bool GFileWatch::Restat() {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  const std::int64_t newStamp = error ? 0 : time.time_since_epoch().count();
  const std::uintmax_t newSize = error ? 0 : std::filesystem::file_size(path, error);
  const bool changed = newStamp != stamp || newSize != size;
  stamp = newStamp;
  size = error ? 0 : newSize;
  return changed;
}
