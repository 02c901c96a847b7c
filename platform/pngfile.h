// pngfile.h -- writing pictures as PNG (or JPEG) files, whole or not at all
#pragma once

#include <cstdint>
#include <optional>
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

// The file formats a picture can be written in.
enum class Format { kPng, kJpeg };

// The format a file name asks for by its extension, whatever its case: ".png", ".jpg" or ".jpeg"; PNG
// for a name without one (a device, a pipe). Empty for any other extension.
std::optional<Format> FormatOf(const std::string& path);

// Writes width x height pixels, row by row, 4 bytes each in the order R, G, B, A, as SavePng does; as a
// JPEG of quality 90 when asked, its alpha dropped.
bool SaveRgba(const std::string& path, const std::uint8_t* rgba, int width, int height, std::string& error,
              Format format = Format::kPng);

}  // namespace pngfile
