// gfilestamp.h -- a file's identity, size and time on disk, to tell a read that raced a writer from a whole one
#pragma once

#include <cstdint>
#include <string>

struct GFileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds

  // The file at path as it is now, links followed.
  static GFileStamp Of(const std::string& path);
  bool operator==(const GFileStamp&) const = default;
};

// True when the file at path is empty or its last byte ends a line.
bool GEndsWithLineEnd(const std::string& path);
