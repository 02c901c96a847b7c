// paths.cpp -- file names relative to the executable, and whole-file reading
#include "paths.h"

#include <cstdio>
#include <memory>

#include "layout.h"

namespace delvora {

std::string NormalizePath(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string ResolvePath(std::string_view name, GameFile kind) { return GameFilePath(NormalizePath(name), kind); }

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return false;
  bytes.clear();
  char buf[65536];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, file.get())) > 0) bytes.append(buf, n);
  return !std::ferror(file.get());
}

}  // namespace delvora
