// paths.cpp -- file names relative to the executable
#include "paths.h"

#include "program_dir.h"

namespace delvora {

std::string NormalizePath(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string ResolvePath(std::string_view name) { return ProgramPath(name); }

}  // namespace delvora
