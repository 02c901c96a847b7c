// e2e_tool.cpp -- helper of the end-to-end tests: checks screenshots of the game against its data, and
// asks the game's window to close as its close button would
//
//   e2e_tool cells <shot.png> <grid> <atlas.png> first|last|right|first+DX,DY [top]
//                                                            the map and its objects as the game shows it at the start
//                                                            (first), after jumping to the bottom-right
//                                                            (last) or to the right edge (right), or DX,
//                                                            DY cells on from the start; compared below
//                                                            screen row top (0)
//   e2e_tool grid <width> <height> <out.grid>                writes a grid whose cell (x, y) is (x + y) % 24
//   e2e_tool loading <shot.png>                              the loading screen: its text and progress bar
//   e2e_tool shift <before.png> <after.png> <min> <max>      the map moved left by min to max pixels
//   e2e_tool same <a.png> <b.png>                            the same picture, but for the frame-rate line
//   e2e_tool close <window id>                               sends the window manager's close request
//   e2e_tool pieces <grid>                                   the grid uses all 24 tile codes
//   e2e_tool marks <shot.png> <min>                          at least min pixels of the error marks' red
//   e2e_tool whole <shot.png> <grid>                         the whole map zoomed out, centred, drawn from
//                                                            its overview picture
//   e2e_tool dungeon <grid>                                  the grid has rooms, dungeon pieces and every object
//   e2e_tool fog <shot.png> <min%> <max%>                    the share of black pixels below the text
//                                                            (the fog, and beyond the map) lies in
//                                                            [min, max] percent
//   e2e_tool png-header <width> <height> <out.png>           a PNG of a header alone that declares that size
//   e2e_tool sound <out.raw> <sound.wav> <volume>             the sound, at that volume, is in what SDL's disk audio
//                                                            driver wrote (16-bit mono samples)
// Before Xlib, whose macros (Opposite among them) would rename what the piece table declares.
#include "dungeon/atlas_slots.h"
#include "dungeon/trailer_read.h"

#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kCell = 64;
// The two text lines are drawn at y 10 and 30 from x 10; no cell reaching into this band is compared.
constexpr int kTextBottom = 64;
constexpr int kTextRight = 400;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  std::vector<std::uint8_t> alpha;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t Alpha(int x, int y) const { return alpha[static_cast<std::size_t>(y) * width + x]; }
};

bool LoadPicture(const char* path, Picture& picture) {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_Load(path), SDL_FreeSurface);
  if (!loaded) return false;
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgb(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
  if (!rgb) return false;
  picture.width = rgb->w;
  picture.height = rgb->h;
  picture.pixels.resize(static_cast<std::size_t>(rgb->w) * rgb->h);
  picture.alpha.resize(picture.pixels.size());
  for (int y = 0; y < rgb->h; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch);
    for (int x = 0; x < rgb->w; ++x) {
      picture.pixels[static_cast<std::size_t>(y) * rgb->w + x] = row[x] & 0xFFFFFF;
      picture.alpha[static_cast<std::size_t>(y) * rgb->w + x] = static_cast<std::uint8_t>(row[x] >> 24);
    }
  }
  return true;
}

struct Grid {
  unsigned width = 0, height = 0;
  std::vector<std::uint8_t> codes;
  // The objects of each cell that has any, in the order the game draws them (the last placed first).
  std::map<std::size_t, std::vector<dungeon::ObjectKind>> objects;
};

bool LoadGrid(const char* path, Grid& grid) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 4) return false;
  grid.width = bytes[0] | bytes[1] << 8;
  grid.height = bytes[2] | bytes[3] << 8;
  const std::size_t cells = static_cast<std::size_t>(grid.width) * grid.height;
  if (bytes.size() < 4 + cells) return false;
  grid.codes.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<std::ptrdiff_t>(cells));
  std::vector<dungeon::MapObject> objects;
  if (!dungeon::ReadTrailer(bytes.data() + 4 + cells, bytes.size() - 4 - cells, grid.width, grid.height, objects).empty()) {
    return false;
  }
  for (auto o = objects.rbegin(); o != objects.rend(); ++o) {
    grid.objects[static_cast<std::size_t>(o->y) * grid.width + o->x].push_back(o->kind);
  }
  return true;
}

// The camera centre kept inside the map, as the game keeps it: half a screen plus 0.01 cells from
// each edge, the far edges winning.
void Clamp(float& x, float& y, int screenW, int screenH, const Grid& grid) {
  float halfW = static_cast<float>(screenW / 64.0 / 2.0), halfH = static_cast<float>(screenH / 64.0 / 2.0);
  double m = 0.01f;
  if (x - halfW < m) x = static_cast<float>(halfW + m);
  if (y - halfH < m) y = static_cast<float>(halfH + m);
  if (grid.width - m < x + halfW) x = static_cast<float>(grid.width - halfW - m);
  if (grid.height - m < y + halfH) y = static_cast<float>(grid.height - halfH - m);
}

// Where the map is drawn: the screen position of map pixel (0, 0).
struct View {
  long originX = 0, originY = 0;
};

// One axis: a map that fits on the screen is centred on it, a larger one drawn around the centre.
long Origin(float centre, int screen, unsigned cells) {
  long mapPixels = static_cast<long>(cells) * kCell;
  if (mapPixels <= screen) return (screen - mapPixels) / 2;
  return screen / 2 - static_cast<long>(64.0 * centre);
}

View ViewFor(float x, float y, int screenW, int screenH, const Grid& grid) {
  return {Origin(x, screenW, grid.width), Origin(y, screenH, grid.height)};
}

// Lays texel (x, y) of atlas slot `slot` over colour by its alpha.
std::uint32_t Over(std::uint32_t colour, const Picture& atlas, int slot, long x, long y) {
  const std::uint32_t texel = atlas.At(slot % 4 * kCell + x, slot / 4 * kCell + y);
  const std::uint32_t alpha = atlas.Alpha(slot % 4 * kCell + x, slot / 4 * kCell + y);
  std::uint32_t mixed = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t over = texel >> shift & 0xFF, under = colour >> shift & 0xFF;
    mixed |= (over * alpha + under * (255 - alpha) + 127) / 255 << shift;
  }
  return mixed;
}

// The colour shown at screen pixel (sx, sy): the map's, with the objects standing on its cell, or the
// cleared screen's black beyond it. Codes that no piece has are not drawn.
std::uint32_t MapPixel(const Grid& grid, const Picture& atlas, const View& view, int sx, int sy) {
  long mx = sx - view.originX, my = sy - view.originY;
  if (mx < 0 || my < 0 || mx >= static_cast<long>(grid.width) * kCell || my >= static_cast<long>(grid.height) * kCell) return 0;
  const std::size_t cell = (my / kCell) * grid.width + mx / kCell;
  unsigned code = grid.codes[cell];
  if (code >= static_cast<unsigned>(dungeon::PieceCount())) return 0;
  std::uint32_t colour = atlas.At(code % 4 * kCell + mx % kCell, code / 4 * kCell + my % kCell);
  const auto objects = grid.objects.find(cell);
  if (objects == grid.objects.end()) return colour;
  for (dungeon::ObjectKind kind : objects->second) colour = Over(colour, atlas, dungeon::ObjectSlot(kind), mx % kCell, my % kCell);
  return colour;
}

// Whether two colours are alike within a blend's rounding, channel by channel.
bool Alike(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance) return false;
  }
  return true;
}

// Whether every screen pixel below row top0, outside the map and clear of the text is black.
bool BlackAround(const Picture& shot, const Grid& grid, const View& view, long top0) {
  for (int y = static_cast<int>(top0); y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      long mx = x - view.originX, my = y - view.originY;
      bool onMap = mx >= 0 && my >= 0 && mx < static_cast<long>(grid.width) * kCell &&
                   my < static_cast<long>(grid.height) * kCell;
      if (onMap || (y < kTextBottom && x < kTextRight) || shot.At(x, y) == 0) continue;
      std::fprintf(stderr, "screen pixel (%d, %d) beyond the map is %06X, not black\n", x, y, shot.At(x, y));
      return false;
    }
  }
  return true;
}

// Compares every cell wholly on screen below row top0 and clear of the text with its atlas picture and
// the pictures of the objects on it; counts the cells with objects in objectCells. Objects are laid
// over their cells by the renderer's blending, which may round otherwise than this tool does.
int CompareCells(const Picture& shot, const Grid& grid, const Picture& atlas, const View& view, long top0,
                 int& objectCells) {
  int compared = 0;
  for (unsigned r = 0; r < grid.height; ++r) {
    for (unsigned c = 0; c < grid.width; ++c) {
      long left = view.originX + static_cast<long>(c) * kCell, top = view.originY + static_cast<long>(r) * kCell;
      bool whole = left >= 0 && top >= top0 && left + kCell <= shot.width && top + kCell <= shot.height;
      bool underText = top < kTextBottom && left < kTextRight;
      if (!whole || underText) continue;
      const int tolerance = grid.objects.count(static_cast<std::size_t>(r) * grid.width + c) ? 3 : 0;
      objectCells += tolerance != 0;
      for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
          std::uint32_t want = MapPixel(grid, atlas, view, left + x, top + y);
          std::uint32_t got = shot.At(left + x, top + y);
          if (!Alike(want, got, tolerance)) {
            std::fprintf(stderr, "cell (%u, %u), code %u: screen pixel (%ld, %ld) is %06X, atlas has %06X\n", c, r,
                         grid.codes[r * grid.width + c], left + x, top + y, got, want);
            return -1;
          }
        }
      }
      ++compared;
    }
  }
  return compared;
}

// Pixels of one text line's band that differ from the map beneath: the line's ink.
int Ink(const Picture& shot, const Grid& grid, const Picture& atlas, const View& view, int top, int bottom) {
  int ink = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < kTextRight; ++x) ink += MapPixel(grid, atlas, view, x, y) != shot.At(x, y);
  }
  return ink;
}

int Cells(char** argv) {
  Picture shot, atlas;
  Grid grid;
  if (!LoadPicture(argv[2], shot) || !LoadGrid(argv[3], grid) || !LoadPicture(argv[4], atlas)) {
    std::fprintf(stderr, "cannot read %s, %s or %s\n", argv[2], argv[3], argv[4]);
    return 2;
  }
  // A jump aims at the map's far edge; the clamp brings the centre back inside. A move from the first
  // view is clamped again, as the game clamps after each frame.
  std::string where = argv[5];
  float dx = 0.0f, dy = 0.0f;
  const bool moved = std::sscanf(where.c_str(), "first+%f,%f", &dx, &dy) == 2;
  if (moved) where = "first";
  if (where != "first" && where != "last" && where != "right") {
    std::fprintf(stderr, "unknown view %s\n", argv[5]);
    return 2;
  }
  float x = where == "first" ? 0.0f : static_cast<float>(grid.width);
  float y = where == "last" ? static_cast<float>(grid.height) : 0.0f;
  Clamp(x, y, shot.width, shot.height, grid);
  if (moved) {
    x += dx;
    y += dy;
    Clamp(x, y, shot.width, shot.height, grid);
  }
  View view = ViewFor(x, y, shot.width, shot.height, grid);
  const long top = argv[6] ? std::atol(argv[6]) : 0;
  int objectCells = 0;
  int compared = CompareCells(shot, grid, atlas, view, top, objectCells);
  if (compared < 0 || !BlackAround(shot, grid, view, top)) return 1;
  int centreInk = Ink(shot, grid, atlas, view, 10, 30), fpsInk = Ink(shot, grid, atlas, view, 30, 50);
  std::printf("centre (%f, %f): %d cells match the atlas, %d of them with objects; text ink %d and %d pixels\n", x,
              y, compared, objectCells, centreInk, fpsInk);
  long cellsOnScreen = (shot.width / kCell - 1) * ((shot.height - top) / kCell - 2);
  bool enoughCells = compared >= std::min(cellsOnScreen, static_cast<long>(grid.width) * grid.height);
  return enoughCells && centreInk >= 50 && fpsInk >= 20 ? 0 : 1;
}

// The horizontal move, in pixels, that carries `before` onto `after` below the text; -1 if none.
int FindShift(const Picture& before, const Picture& after) {
  for (int dx = 0; dx < before.width - kCell; ++dx) {
    bool same = true;
    for (int y = kTextBottom; y < before.height && same; ++y) {
      for (int x = 0; x + dx < before.width && same; ++x) same = after.At(x, y) == before.At(x + dx, y);
    }
    if (same) return dx;
  }
  return -1;
}

int Shift(char** argv) {
  Picture before, after;
  if (!LoadPicture(argv[2], before) || !LoadPicture(argv[3], after) || before.width != after.width ||
      before.height != after.height) {
    std::fprintf(stderr, "cannot read %s and %s as two screenshots of one size\n", argv[2], argv[3]);
    return 2;
  }
  int dx = FindShift(before, after);
  int low = std::atoi(argv[4]), high = std::atoi(argv[5]);
  std::printf("the map moved left by %d pixels (expected %d to %d)\n", dx, low, high);
  return dx >= low && dx <= high ? 0 : 1;
}

// The frame-rate line may differ between two pictures of one view taken a moment apart.
bool InFpsLine(int x, int y) { return y >= 30 && y < 50 && x < kTextRight; }

int Same(char** argv) {
  Picture a, b;
  if (!LoadPicture(argv[2], a) || !LoadPicture(argv[3], b)) {
    std::fprintf(stderr, "cannot read %s or %s\n", argv[2], argv[3]);
    return 2;
  }
  if (a.width != b.width || a.height != b.height) {
    std::fprintf(stderr, "%s is %d x %d, %s is %d x %d\n", argv[2], a.width, a.height, argv[3], b.width, b.height);
    return 1;
  }
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!InFpsLine(x, y) && a.At(x, y) != b.At(x, y)) {
        std::fprintf(stderr, "pixel (%d, %d) is %06X in %s and %06X in %s\n", x, y, a.At(x, y), argv[2], b.At(x, y),
                     argv[3]);
        return 1;
      }
    }
  }
  std::printf("%d x %d pixels alike\n", a.width, a.height);
  return 0;
}

// The loading screen: a bar across the middle half of the screen, empty (dark grey) or filled
// (amber), with the text's ink above it on black.
int Loading(char** argv) {
  Picture shot;
  if (!LoadPicture(argv[2], shot)) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  const int barY = shot.height / 2 + 16;
  for (int x = shot.width / 4 + 2; x < shot.width * 3 / 4 - 2; ++x) {
    const std::uint32_t pixel = shot.At(x, barY);
    if (pixel != 0x303030 && pixel != 0xC0A040) {
      std::fprintf(stderr, "pixel (%d, %d) of the bar is %06X\n", x, barY, pixel);
      return 1;
    }
  }
  int ink = 0;
  for (int y = shot.height / 2 - 20; y < shot.height / 2; ++y)
    for (int x = shot.width / 4; x < shot.width * 3 / 4; ++x) ink += shot.At(x, y) != 0;
  std::printf("loading screen: bar, and %d pixels of text\n", ink);
  return ink >= 50 ? 0 : 1;
}

int Close(char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  Window window = std::strtoul(argv[2], nullptr, 0);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return sent ? 0 : 1;
}

int WriteGrid(char** argv) {
  unsigned width = std::strtoul(argv[2], nullptr, 10), height = std::strtoul(argv[3], nullptr, 10);
  if (width > 65535 || height > 65535) {
    std::fprintf(stderr, "a grid is at most 65535 x 65535 cells\n");
    return 2;
  }
  std::string bytes = {char(width & 0xFF), char(width >> 8), char(height & 0xFF), char(height >> 8)};
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) bytes += static_cast<char>((x + y) % 24);
  }
  std::ofstream out(argv[4], std::ios::binary);
  out << bytes;
  return out.flush() ? 0 : 1;
}

int Pieces(char** argv) {
  Grid grid;
  if (!LoadGrid(argv[2], grid)) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  std::set<unsigned> used(grid.codes.begin(), grid.codes.end());
  for (unsigned code = 0; code < 24; ++code) {
    if (!used.count(code)) std::fprintf(stderr, "tile code %u is not used\n", code);
  }
  return used.size() == 24 && *used.rbegin() < 24 ? 0 : 1;
}

int Marks(char** argv) {
  Picture shot;
  if (!LoadPicture(argv[2], shot)) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  const long red = std::count(shot.pixels.begin(), shot.pixels.end(), 0xFF3030u);
  std::printf("%ld pixels of the marks' red\n", red);
  return red >= std::atol(argv[3]) ? 0 : 1;
}

// The overview's colours: rock, and a passage or floor.
constexpr std::uint32_t kRock = 0x4A4A4A, kPassage = 0xC8B48C;

bool Open(unsigned code) { return (code >= 1 && code <= 11) || code == 13 || code == 14 || code == 16 || code >= 19; }

// Whether a cell among those screen pixel (px, py) of the map covers has the colour's openness.
bool Covers(const Grid& grid, double size, long px, long py, bool passage) {
  const long per = size < 1.0 ? std::lround(1.0 / size) : 1;
  const long x0 = size < 1.0 ? px * per : static_cast<long>(px / size), y0 = size < 1.0 ? py * per : static_cast<long>(py / size);
  for (long y = y0; y < y0 + per && y < static_cast<long>(grid.height); ++y)
    for (long x = x0; x < x0 + per && x < static_cast<long>(grid.width); ++x)
      if (Open(grid.codes[static_cast<std::size_t>(y) * grid.width + x]) == passage) return true;
  return false;
}

// Zoomed out as far as the game goes, the map fits the screen at the largest power-of-two cell size
// (64, 32, ..., 1, 1/2, ...) that fits it. Every screen pixel of the map shows the overview's rock or
// passage colour of a cell it covers, and the screen beyond the map is black.
int Whole(char** argv) {
  Picture shot;
  Grid grid;
  if (!LoadPicture(argv[2], shot) || !LoadGrid(argv[3], grid)) {
    std::fprintf(stderr, "cannot read %s or %s\n", argv[2], argv[3]);
    return 2;
  }
  double size = 1.0;
  while (grid.width * size > shot.width || grid.height * size > shot.height) size /= 2;
  const long w = std::lround(std::floor(grid.width * size)), h = std::lround(std::floor(grid.height * size));
  const long left = (shot.width - w) / 2, top = (shot.height - h) / 2;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t pixel = shot.At(x, y);
      const bool onMap = x >= left && x < left + w && y >= top && y < top + h;
      if (y < kTextBottom && x < kTextRight) continue;
      const bool right = onMap ? (pixel == kRock || pixel == kPassage) &&
                                     Covers(grid, size, x - left, y - top, pixel == kPassage)
                               : pixel == 0;
      if (!right) {
        std::fprintf(stderr, "screen pixel (%d, %d) is %06X; the map of %ld x %ld pixels is at (%ld, %ld)\n", x, y,
                     pixel, w, h, left, top);
        return 1;
      }
    }
  }
  std::printf("the whole map at %g pixels a cell: %ld x %ld pixels at (%ld, %ld)\n", size, w, h, left, top);
  return 0;
}

// A dungeon worth showing: room floor, dungeon pieces beyond the classic 24, and every kind of object.
int Dungeon(char** argv) {
  Grid grid;
  if (!LoadGrid(argv[2], grid)) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  bool floor = false, pieces = false;
  for (std::uint8_t code : grid.codes) {
    floor = floor || dungeon::PieceOf(code).floor;
    pieces = pieces || code >= dungeon::kFirstDungeonCode;
  }
  std::set<dungeon::ObjectKind> kinds;
  for (const auto& [cell, objects] : grid.objects) kinds.insert(objects.begin(), objects.end());
  if (!floor) std::fprintf(stderr, "no room floor\n");
  if (!pieces) std::fprintf(stderr, "no dungeon piece\n");
  if (kinds.size() != dungeon::kObjectKinds) std::fprintf(stderr, "%zu kinds of object\n", kinds.size());
  return floor && pieces && kinds.size() == dungeon::kObjectKinds ? 0 : 1;
}

int Fog(char** argv) {
  Picture shot;
  if (!LoadPicture(argv[2], shot)) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  long black = 0, all = 0;
  for (int y = kTextBottom; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x, ++all) black += shot.At(x, y) == 0;
  }
  const double percent = all ? 100.0 * static_cast<double>(black) / static_cast<double>(all) : 0.0;
  std::printf("%.1f%% of the screen below the text is black\n", percent);
  return percent >= std::atof(argv[3]) && percent <= std::atof(argv[4]) ? 0 : 1;
}

// A PNG of its signature, header and end alone, declaring width x height texels: small on disk, and
// what a decoder would set aside memory for before it finds no pixels.
int PngHeader(char** argv) {
  const auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
      c ^= byte;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
  };
  const auto big = [](std::uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
  };
  const auto chunk = [&](const std::string& type, const std::string& data) {
    return big(static_cast<std::uint32_t>(data.size())) + type + data + big(crc(type + data));
  };
  const std::string header = big(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10))) +
                             big(static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10))) +
                             std::string("\x08\x06\x00\x00\x00", 5);
  std::ofstream(argv[4], std::ios::binary) << "\x89PNG\r\n\x1a\n" << chunk("IHDR", header) << chunk("IEND", "");
  return 0;
}

// The 16-bit samples of a file from byte `skip` on.
std::vector<std::int16_t> ReadSamples(const char* path, std::size_t skip) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::int16_t> samples(bytes.size() > skip ? (bytes.size() - skip) / 2 : 0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto low = static_cast<unsigned char>(bytes[skip + 2 * i]);
    const auto high = static_cast<unsigned char>(bytes[skip + 2 * i + 1]);
    samples[i] = static_cast<std::int16_t>(low | high << 8);
  }
  return samples;
}

// The sound's samples scaled by the volume, a stretch of them from its opening on, found in a row in the
// output within one step of rounding.
int Sound(char** argv) {
  const std::vector<std::int16_t> out = ReadSamples(argv[2], 0);
  std::vector<std::int16_t> sound = ReadSamples(argv[3], 44);  // after the WAV's header, as soundbake writes it
  const int volume = std::atoi(argv[4]);
  const std::size_t from = std::min<std::size_t>(sound.size(), 500), count = std::min<std::size_t>(sound.size() - from, 8000);
  if (count < 1000) return std::fprintf(stderr, "%s is too short\n", argv[3]), 1;
  std::vector<int> wanted(count);
  for (std::size_t i = 0; i < count; ++i) wanted[i] = sound[from + i] * volume / 100;
  for (std::size_t at = 0; at + count <= out.size(); ++at) {
    std::size_t i = 0;
    while (i < count && std::abs(out[at + i] - wanted[i]) <= 1) ++i;
    if (i == count) return std::printf("the sound is in the output at sample %zu\n", at), 0;
  }
  std::fprintf(stderr, "the sound is not among the %zu samples of the output\n", out.size());
  return 1;
}

struct Command {
  const char* name;
  int arguments;
  int (*run)(char** argv);
};

constexpr Command kCommands[] = {
    {"cells", 4, Cells},
    {"cells", 5, Cells},
    {"loading", 1, Loading},
    {"shift", 4, Shift},
    {"same", 2, Same},
    {"close", 1, Close},
    {"grid", 3, WriteGrid},
    {"pieces", 1, Pieces},
    {"marks", 2, Marks},
    {"whole", 2, Whole},
    {"dungeon", 1, Dungeon},
    {"fog", 3, Fog},
    {"png-header", 3, PngHeader},
    {"sound", 3, Sound},
};

}  // namespace

int main(int argc, char** argv) {
  for (const Command& command : kCommands) {
    if (argc == command.arguments + 2 && std::string(argv[1]) == command.name) return command.run(argv);
  }
  std::fprintf(stderr, "usage: %s cells|shift|same|loading|close|grid|pieces|dungeon|fog|marks|whole|png-header|sound ... (see the file's opening comment)\n",
               argv[0]);
  return 2;
}
