// paths.cpp -- file names relative to the executable
#include "paths.h"

#include "layout.h"

namespace delvora {

std::string NormalizePath(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string ResolvePath(std::string_view name, GameFile kind) { return GameFilePath(name, kind); }

}  // namespace delvora
