// program_dir.h -- where the running program lives: the one place that looks it up
#pragma once

#include <string>
#include <string_view>

namespace delvora {

// The directory of the running executable, ending in '/'; "./" when the system cannot say.
const std::string& ProgramDirectory();

// Where the programs find a file they name: '\' read as '/', a relative name taken from the program's
// directory with its "." and ".." parts folded by name (so "data\..\x" names x beside the program
// whether or not data/ exists), an absolute one kept as it is. The engines read every file by it.
std::string ProgramPath(std::string_view name);

}  // namespace delvora
