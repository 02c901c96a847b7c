// paths.cpp -- file names relative to the executable
#include "paths.h"

#include <filesystem>

#include "program_dir.h"

namespace delvora {

std::string NormalizePath(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string ResolvePath(std::string_view name) {
  std::string path = NormalizePath(name);
  if (!path.empty() && path[0] == '/') return path;
  return (std::filesystem::path(ProgramDirectory()) / path).lexically_normal().string();
}

}  // namespace delvora
