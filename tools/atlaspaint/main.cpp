// main.cpp -- atlaspaint: writes the map's tile atlas as a PNG
#include <cstdio>
#include <string>

#include "atlaspaint.h"
#include "pngfile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s <atlas PNG (output)>\n", argv[0]);
    return 2;
  }
  const atlaspaint::Image atlas = atlaspaint::PaintAtlas();
  std::string error;
  if (!pngfile::SaveRgba(argv[1], atlas.rgba.data(), atlas.width, atlas.height, error)) {
    std::fprintf(stderr, "ERROR: cannot write %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
