// dungeon_compile.h -- compiles a dungeon description into a grid file with its object trailer
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "compiler_internal.h"
#include "objects.h"
#include "reader.h"

namespace gridwright {

// Compiles the dungeon description whose first piece (its marked first line) the reader has handed
// out. Every error is reported as "INPUTNAME:LINE: " and its text: the first alone, followed by the
// warnings up to its line as notes that may explain it ("INPUTNAME:LINE: note: ..."), or under
// options.allErrors all of them with the warnings. The grid file (header, cells, then the trailer) is
// written only when there is no error. errorLine is the line of the first error; options.extras, when
// given, receives the objects after success and the notes of an error.
Status compileDungeon(PieceReader& reader, const char* firstPiece, size_t firstLength, std::FILE* output,
                      const char* inputName, const char* outputName, const Options& options,
                      std::string& message, uint64_t& errorLine);

}  // namespace gridwright
