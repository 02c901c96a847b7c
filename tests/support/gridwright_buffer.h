// gridwright_buffer.h -- the map compiler run on a description in memory, its grid file caught in memory
#pragma once

#include <cstddef>
#include <string>

#include "compiler_internal.h"

namespace gridwright {

// Compiles a description held in memory; gridFile receives every byte written to the grid file, which
// is a regular file as on disk, so a failed compile leaves it as empty as it leaves a file.
Status compileBuffer(const void* description, size_t size, std::string& gridFile, std::string& message,
                     const Options& options = {});

}  // namespace gridwright
