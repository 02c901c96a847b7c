// gridwright_reference.h -- the map compiler done the plain way, to check the row-by-row compiler against
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "status.h"

namespace gridwright::reference {

// Compiles a description held in memory the plain way, with a reader of its own: line by line, each segment
// drawn into a whole grid as it is read, then the grid fixed cell by cell. gridFile receives the grid file's
// bytes, none after an error; message and the status are those the compiler must give.
Status compileBuffer(const void* description, size_t size, std::string& gridFile, std::string& message,
                     uint64_t maxCells = UINT64_MAX);

// What `gridwright --all-errors` must report, found the plain way: every error, and every straight passage
// that replaces cells of an earlier diagonal, as "LINE: message" with the message as the report gives it.
// The reading goes on after an error: a segment in a wrong direction is left out and the polyline goes on
// from its end point, a point outside the grid starts the polyline again at the next point, and a diagonal
// drawn over something reports its first such cell, leaves the cells it cannot take as they are and goes on.
std::vector<std::string> findAllErrors(const void* description, size_t size, uint64_t maxCells = UINT64_MAX);

}  // namespace gridwright::reference
