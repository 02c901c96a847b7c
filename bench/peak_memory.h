// peak_memory.h -- the memory a piece of work takes at its peak, measured in a child process of its own
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

// A line of /proc/self/status in KiB ("VmHWM", the peak resident size, or "VmRSS").
inline long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == std::string(field) + ":" && status >> value) return value;
    status.ignore(1 << 10, '\n');
  }
  return -1;
}

// Runs work in a child process, whose peak resident size starts at its size when forked, and gives
// what the work added to it at its peak, in KiB. work returns false when it failed.
inline double PeakAddedKiB(const std::function<bool()>& work) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    const long before = StatusKiB("VmRSS");
    if (!work()) ::_exit(1);
    const double added = double(StatusKiB("VmHWM") - before);
    if (::write(pipeFds[1], &added, sizeof added) != sizeof added) ::_exit(1);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  double added = -1;
  const bool got = ::read(pipeFds[0], &added, sizeof added) == sizeof added;
  ::close(pipeFds[0]);
  ::waitpid(child, nullptr, 0);
  if (!got) std::abort();
  return added;
}
