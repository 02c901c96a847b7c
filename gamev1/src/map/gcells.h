// gcells.h -- a grid's cell array: taken in huge pages where the system has them, filled by several threads
#pragma once

#include <cstddef>
#include <cstdint>

#include "gmap.h"

// The cells of a grid, each with tile 0 and no object; null when the system refuses the memory. A large
// array is its own mapping, asked to be backed by huge pages: the system then zeroes 2 MiB per fault
// rather than 4 KiB, which is most of what a large grid costs to load.
GCellArray GAllocateCells(std::size_t count);

// How a fill from a file ended.
enum class GFillEnd { Whole, Short, Cancelled };

// Reads count cell bytes from file and stores each, zero-extended, as the tile of cells[0], cells[1], ...
// in turn, each cell with no object. Stops early at the end of the file (Short) or once progress->cancel
// is set (Cancelled, checked before each band of cells is read); every byte read is stored before it
// returns, so a short file leaves exactly the cells read so far. The file is read on the calling thread;
// where the process may run on more than one core and the grid spans several bands, other threads store
// the bands meanwhile. progress->percent follows the cells stored.
GFillEnd GFillCells(hgeFile& file, GCell* cells, std::uint64_t count, GLoadProgress* progress);
