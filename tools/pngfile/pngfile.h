// pngfile.h -- writing RGBA pictures as PNG files, whole or not at all
#pragma once

#include <cstdint>
#include <string>

namespace pngfile {

// Writes width x height pixels, row by row, 4 bytes each in the order R, G, B, A, to a temporary file
// beside `path` and renames it into place, so a failed write never leaves a truncated picture under
// the real name. False on failure, with the reason in `error`.
bool SaveRgba(const std::string& path, const std::uint8_t* rgba, int width, int height, std::string& error);

}  // namespace pngfile
