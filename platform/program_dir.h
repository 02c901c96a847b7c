// program_dir.h -- where the running program lives: the one place that looks it up
#pragma once

#include <string>

namespace delvora {

// The directory of the running executable, ending in '/'; "./" when the system cannot say.
const std::string& ProgramDirectory();

}  // namespace delvora
