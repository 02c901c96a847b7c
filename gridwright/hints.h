// hints.h -- what the classic messages leave unsaid: a byte-order mark, lines ended by a carriage return
// alone, a lone number that put the pairs out of step, the passage a diagonal was drawn over
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "raster.h"
#include "reader.h"

namespace gridwright {

// The note after "Cannot load grid dimensions" for a description that starts with a byte-order mark, and
// the one for a description whose lines end in a carriage return alone; "" when it does not apply.
std::string byteOrderMarkNote(const ReadingClues& clues);
std::string oneLineNote(const ReadingClues& clues);

// For a piece whose numbers leave one alone: the warning that names the first pair that takes its numbers
// from two points, the pair after which the rest of the line, shifted by one number, is a valid polyline
// inside the grid; "" when there is none (the lone number then ends the polyline).
std::string outOfStepWarning(const char* piece, size_t length, uint32_t gridWidth, uint32_t gridHeight);

// The note after a combination error: the diagonal, the line of the passage or diagonal drawn earlier into
// the cell it hit, and what to do instead.
std::string clashNote(const Description& description, const Clash& clash);

}  // namespace gridwright
