// fuzz_scratch.h -- a private working directory for a fuzz target, with data/ inside
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

// Enters a new directory under the system's temporary one, named after the target and process.
inline void EnterScratchDirectory(const char* target) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / (std::string(target) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "data");
  std::filesystem::current_path(dir);
}
