// main.cpp -- atlaspaint: writes the map's tile atlas, or the game's icon, as a PNG
#include <cstdio>
#include <cstring>
#include <string>

#include "atlaspaint.h"
#include "pngfile.h"

int main(int argc, char** argv) {
  const bool icon = argc == 3 && std::strcmp(argv[1], "--icon") == 0;
  if (argc != 2 && !icon) {
    std::fprintf(stderr, "Usage: %s [--icon] <atlas or icon PNG (output)>\n", argv[0]);
    return 2;
  }
  const char* path = argv[argc - 1];
  const atlaspaint::Image image = icon ? atlaspaint::PaintIcon() : atlaspaint::PaintAtlas();
  std::string error;
  if (!pngfile::SaveRgba(path, image.rgba.data(), image.width, image.height, error)) {
    std::fprintf(stderr, "ERROR: cannot write %s: %s\n", path, error.c_str());
    return 1;
  }
  return 0;
}
