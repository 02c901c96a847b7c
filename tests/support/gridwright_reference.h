// gridwright_reference.h -- the map compiler done the plain way, to check the row-by-row compiler against
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "status.h"

namespace gridwright::reference {

// Compiles a description held in memory the plain way, with a reader of its own: line by line, each segment
// drawn into a whole grid as it is read, then the grid fixed cell by cell. gridFile receives the grid file's
// bytes, none after an error; message and the status are those the compiler must give.
Status compileBuffer(const void* description, size_t size, std::string& gridFile, std::string& message,
                     uint64_t maxCells = UINT64_MAX);

}  // namespace gridwright::reference
