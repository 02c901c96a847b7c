// pngfile.cpp -- PNG writing through SDL2_image
#include "pngfile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace pngfile {

bool SaveRgba(const std::string& path, const std::uint8_t* rgba, int width, int height, std::string& error) {
  // The surface borrows the caller's pixels instead of copying them, and saving only reads them,
  // hence the cast. Rows are tightly packed: a picture 100 pixels wide has a pitch of 400 bytes.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  const std::string temporary = path + ".tmp";
  bool saved = IMG_SavePNG(surface, temporary.c_str()) == 0;
  if (!saved) error = SDL_GetError();
  SDL_FreeSurface(surface);
  if (saved && std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot rename the written file into place";
    saved = false;
  }
  // Reached after a failed save or a failed rename, so either way the temporary file is removed.
  if (!saved) std::remove(temporary.c_str());
  return saved;
}

}  // namespace pngfile
