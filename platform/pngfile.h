// pngfile.h -- writing pictures as PNG files, whole or not at all
#pragma once

#include <cstdint>
#include <string>

#include "output_file.h"

struct SDL_Surface;

namespace pngfile {

// Encodes surface as PNG into output, which is left open for the caller to commit. False on failure, with
// the reason in `error`.
bool WritePng(delvora::OutputFile& output, SDL_Surface* surface, std::string& error);

// Writes surface as a PNG file at path through delvora::OutputFile, so a failed or interrupted write never
// leaves a truncated picture under the name. False on failure, with the reason in `error`.
bool SavePng(const std::string& path, SDL_Surface* surface, std::string& error);

// Writes width x height pixels, row by row, 4 bytes each in the order R, G, B, A, as SavePng does.
bool SaveRgba(const std::string& path, const std::uint8_t* rgba, int width, int height, std::string& error);

}  // namespace pngfile
