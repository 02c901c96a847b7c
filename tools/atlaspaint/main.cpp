// main.cpp -- atlaspaint: writes the map's tile atlas as a PNG
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "atlaspaint.h"

namespace {

// Writes the image to a temporary file beside `path` and renames it into place, so a failed write
// never leaves a truncated atlas under the real name.
bool SavePng(const atlaspaint::Image& image, const std::string& path) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_ABGR8888);
  if (!surface) return false;
  std::string temporary = path + ".tmp";
  bool saved = IMG_SavePNG(surface, temporary.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (saved && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s <atlas PNG (output)>\n", argv[0]);
    return 2;
  }
  if (!SavePng(atlaspaint::PaintAtlas(), argv[1])) {
    std::fprintf(stderr, "ERROR: cannot write %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  return 0;
}
