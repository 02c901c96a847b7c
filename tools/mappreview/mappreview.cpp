// mappreview.cpp -- mappreview: draws a whole map into a picture through the game's own map drawing
//
//   mappreview <map> [<tile atlas>] <out.png|out.jpg> [--scale N | --fit W[xH]]
//
// The map is read as the game reads a map named on its command line: a grid file when its name ends in
// ".grid", otherwise a description compiled in memory. Without an atlas it uses the one of the game it
// was built or installed with. The map, with the objects a dungeon map places on it, is drawn offscreen
// by GMap::Render, piece by piece when it is larger than one frame, and the pieces are put together, shrunk N times when asked (each output pixel
// the mean of N x N), or as little as makes it fit W x H pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files.h"
#include "gexception.h"
#include "gmap.h"
#include "gmapsource.h"
#include "hge_sdl.h"
#include "layout.h"
#include "pngfile.h"
#include "program_options.h"
#include "scan.h"

namespace {

constexpr int kCell = GMap::cellSize;
constexpr int kMaxScale = 64;
// Largest frame drawn at once, and largest picture written, in pixels.
constexpr int kMaxFrame = 2048;
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 26;
// Largest side --fit takes, in pixels.
constexpr int kMaxFitSide = 16384;
// Largest side of an atlas, as the offscreen engine takes a texture.
constexpr std::uint32_t kMaxTextureSide = 16384;

// A failure to report: the text after "ERROR: ", or the whole line when it has its own "ERROR: ".
struct Failure {
  std::string text;
  bool whole = false;
};

constexpr delvora::OptionHelp kOptions[] = {
    {"--scale", "N", "shrink the picture N times, each pixel the mean of N x N (1 to 64, default 1)"},
    {"--fit", "W[xH]", "shrink the picture as little as makes it at most W pixels wide (and H high)"},
};

constexpr delvora::ProgramHelp kHelp = {
    "mappreview", "<map> [<tile atlas>] <out.png> [--scale N | --fit W[xH]]",
    "Draws a whole map into a PNG (or, named .jpg, a JPEG) picture through the game's own map drawing,\n"
    "offscreen. The map is a grid file (.grid) or a map description, compiled as the game compiles it.\n"
    "Without a tile atlas it uses the game's own data/tiles.png.",
    kOptions, 3};

struct Options {
  std::string grid, atlas, out;
  int scale = 1;
  int fitWidth = 0, fitHeight = 0;  // 0: no bound
  pngfile::Format format = pngfile::Format::kPng;
};

// The tile atlas of the game this program belongs to, found as the game finds its own data.
std::string DefaultAtlas() {
  return (std::filesystem::path(delvora::CurrentLayout().buildGameDir) / "data" / "tiles.png").string();
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

int ParseScale(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxScale) {
    throw Failure{"--scale takes a whole number from 1 to " + std::to_string(kMaxScale) + ", not \"" + text + "\""};
  }
  return value;
}

// "W" or "WxH", each a whole number of pixels.
void ParseFit(const std::string& text, Options& options) {
  const Failure bad{"--fit takes W or WxH, whole numbers of pixels from 1 to " + std::to_string(kMaxFitSide) +
                    ", not \"" + text + "\""};
  const char* const end = text.data() + text.size();
  auto side = [end, &bad](const char* from, int& value) {
    auto [stop, error] = std::from_chars(from, end, value);
    if (error != std::errc() || value < 1 || value > kMaxFitSide) throw bad;
    return stop;
  };
  const char* stop = side(text.data(), options.fitWidth);
  if (stop != end && *stop == 'x') stop = side(stop + 1, options.fitHeight);
  if (stop != end) throw bad;
}

Options ParseArguments(const delvora::CommandLine& line) {
  Options options;
  if (line.Has("--scale") && line.Has("--fit")) throw Failure{"--scale and --fit cannot be used together"};
  if (line.Has("--scale")) {
    const std::optional<std::string> scale = line.Value("--scale");
    if (!scale) throw Failure{"--scale needs a number"};
    options.scale = ParseScale(*scale);
  }
  if (line.Has("--fit")) {
    const std::optional<std::string> fit = line.Value("--fit");
    if (!fit) throw Failure{"--fit needs a size, W or WxH"};
    ParseFit(*fit, options);
  }
  std::vector<std::string> files = line.operands;
  if (files.size() == 2) files.insert(files.begin() + 1, DefaultAtlas());
  if (files.size() != 3) {
    throw Failure{"expected <grid file> [<tile atlas>] <out.png> [--scale N]"};
  }
  options.grid = files[0];
  options.atlas = files[1];
  options.out = files[2];
  if (SameFile(options.atlas, options.out)) throw Failure{"the picture " + options.out + " is the tile atlas"};
  const std::optional<pngfile::Format> format = pngfile::FormatOf(options.out);
  if (!format) {
    throw Failure{"cannot write " + options.out + ": the picture's name must end in .png or .jpg, not \"" +
                  std::filesystem::path(options.out).extension().string() + "\""};
  }
  options.format = *format;
  return options;
}

bool IsGridFile(const std::string& path) { return path.size() >= 5 && path.compare(path.size() - 5, 5, ".grid") == 0; }

// The grid's size from its header, checked before the game's loader allocates the cells.
void ReadGridSize(const std::string& path, int& width, int& height) {
  delvora::FileRefusal refusal = delvora::FileRefusal::None;
  const std::unique_ptr<delvora::DiskFile> file = delvora::DiskFile::Open(path, &refusal);
  if (!file && refusal != delvora::FileRefusal::None) {
    throw Failure{"cannot read the grid file " + path + ": " + delvora::RefusalText(refusal)};
  }
  if (file && file->Size() == 0) throw Failure{"the grid file is empty: gridwright leaves it so after an error"};
  unsigned char header[4] = {};
  if (!file || file->Read(header, sizeof header) != sizeof header) throw Failure{"cannot read the grid file " + path};
  width = header[0] | header[1] << 8;
  height = header[2] | header[3] << 8;
  if (width == 0 || height == 0) throw Failure{"the grid " + path + " has no cells"};
}

// The size a description's first line gives, so that a picture that cannot be made is refused before
// anything is compiled. False when the line gives none a grid can have: the compile then says why.
bool ReadDescribedSize(const std::string& path, int& width, int& height) {
  const std::unique_ptr<delvora::DiskFile> file = delvora::DiskFile::Open(path);
  if (!file) return false;
  char line[2048];
  const std::size_t got = file->Read(line, sizeof line);
  std::uint64_t w = 0, h = 0;
  if (gridwright::scanPair(line, std::find(line, line + got, '\n'), w, h) == 0 || w > 0xFFFF || h > 0xFFFF) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// The atlas must hold 4 columns and 6 rows of square pictures, or the map would sample beyond it.
void CheckAtlas(const std::string& path) {
  std::string bytes, refusal;
  if (!delvora::ReadImageFile(path, kMaxTextureSide, bytes, refusal)) {
    throw Failure{"cannot load the tile atlas " + path + ": " + refusal};
  }
  const std::string::size_type dot = path.rfind('.');
  SDL_Surface* surface = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1,
                                          dot == std::string::npos ? nullptr : path.c_str() + dot + 1);
  if (!surface) throw Failure{"cannot load the tile atlas " + path + ": " + IMG_GetError()};
  const int width = surface->w, height = surface->h;
  SDL_FreeSurface(surface);
  if (width < 4 || height < width / 4 * 6) {
    throw Failure{"the tile atlas " + path + " is " + std::to_string(width) + " x " + std::to_string(height) +
                  "; it needs 4 columns and 6 rows of square pictures"};
  }
}

// The game loads its atlas from "data\" + MapTexture under its game directory, by the engine's path
// rule, which folds ".." by name: this names the given file from there. No data/ directory need exist.
std::string AtlasFromDataDirectory(const std::string& atlas) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file = fs::weakly_canonical(fs::absolute(atlas), error);
  if (error) throw Failure{"cannot find the tile atlas " + atlas + ": " + error.message()};
  return file.lexically_relative(fs::path(delvora::CurrentLayout().gameDir) / "data").string();
}

// The game's text of an exception, without the last-error line it appends.
std::string ExceptionText(const GException& e) {
  std::string text = e.GetText();
  return text.substr(0, text.find("\r\n"));
}

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Adds one drawn frame, showing the map from map pixel (left, top), to the picture, N x N map
// pixels to each picture pixel. Only the part of the frame that lies on the map is used.
void AddFrame(Picture& picture, const std::vector<std::uint32_t>& frame, int frameWidth, int left, int top,
              int mapWidth, int mapHeight, int scale) {
  const int right = std::min(left + frameWidth, mapWidth);
  const int bottom = std::min(top + static_cast<int>(frame.size() / frameWidth), mapHeight);
  for (int py = top / scale; py * scale < bottom; ++py) {
    for (int px = left / scale; px * scale < right; ++px) {
      std::uint32_t sum[3] = {0, 0, 0}, count = 0;
      for (int y = py * scale; y < std::min((py + 1) * scale, bottom); ++y) {
        for (int x = px * scale; x < std::min((px + 1) * scale, right); ++x) {
          const std::uint32_t pixel = frame[static_cast<std::size_t>(y - top) * frameWidth + (x - left)];
          sum[0] += pixel >> 16 & 0xFF;
          sum[1] += pixel >> 8 & 0xFF;
          sum[2] += pixel & 0xFF;
          ++count;
        }
      }
      std::uint8_t* out = &picture.rgba[(static_cast<std::size_t>(py) * picture.width + px) * 4];
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
      out[3] = 255;
    }
  }
}

// The engine the preview draws with, held for its whole run; shut down after the map that draws through it.
struct OffscreenEngine {
  OffscreenEngine() = default;
  OffscreenEngine(const OffscreenEngine&) = delete;
  OffscreenEngine& operator=(const OffscreenEngine&) = delete;
  ~OffscreenEngine() {
    hge->System_Shutdown();
    hge->Release();
  }
  HGE* hge = hgeCreate(HGE_VERSION);
};

// Reads the map as the game reads one named on its command line; the engine need not be initiated.
void LoadMap(const Options& options, GMap& map) {
  const std::string absolute = std::filesystem::absolute(options.grid).string();
  try {
    GMapSource::Argument(options.grid, absolute).Load(map, nullptr);
    map.PlaceObjects();
  } catch (const GException& e) {
    if (IsGridFile(options.grid)) throw Failure{ExceptionText(e) + " (" + options.grid + ")"};
    // The compiler's message, as gridwright and the game show it.
    throw Failure{ExceptionText(e), true};
  }
  if (map.GetWidth() == 0 || map.GetHeight() == 0) throw Failure{"the map " + options.grid + " has no cells"};
}

// The shrinking: --scale's, or the least that makes the picture fit --fit's size; refused when the
// picture would be too large.
int ChooseScale(const Options& options, int gridWidth, int gridHeight) {
  const std::uint64_t width = std::uint64_t(gridWidth) * kCell, height = std::uint64_t(gridHeight) * kCell;
  std::uint64_t scale = static_cast<std::uint64_t>(options.scale);
  if (options.fitWidth > 0) scale = std::max<std::uint64_t>(1, (width + options.fitWidth - 1) / options.fitWidth);
  if (options.fitHeight > 0) scale = std::max(scale, (height + options.fitHeight - 1) / options.fitHeight);
  const std::string map = "a " + std::to_string(gridWidth) + " x " + std::to_string(gridHeight) + " map";
  if (scale > kMaxScale) {
    throw Failure{map + " does not fit in " + std::to_string(options.fitWidth) +
                  (options.fitHeight > 0 ? "x" + std::to_string(options.fitHeight) : "") + " pixels even shrunk " +
                  std::to_string(kMaxScale) + " times"};
  }
  if (width / scale * (height / scale) > kMaxPicturePixels) {
    throw Failure{map + " is too large a picture at this scale; shrink it with a larger --scale"};
  }
  return static_cast<int>(scale);
}

void LoadTexture(GMap& map, const std::string& atlas) {
  try {
    map.LoadTexture();
  } catch (const GException& e) {
    throw Failure{ExceptionText(e) + " " + atlas};
  }
}

// Draws the map with the atlas, frame by frame, into one picture shrunk scale times.
Picture Draw(HGE* hge, GMap& map, const std::string& atlas, int scale) {
  const int mapWidth = static_cast<int>(map.GetWidth()) * kCell, mapHeight = static_cast<int>(map.GetHeight()) * kCell;
  // Frames are a whole number of output pixels across, and even, so each frame's centre is exact.
  const int frameLimit = kMaxFrame / (2 * scale) * 2 * scale;
  const int frameWidth = std::min(mapWidth, frameLimit), frameHeight = std::min(mapHeight, frameLimit);
  hge->System_SetState(HGE_SCREENWIDTH, frameWidth);
  hge->System_SetState(HGE_SCREENHEIGHT, frameHeight);
  if (!hge->System_Initiate()) throw Failure{std::string("cannot draw offscreen: ") + hge->System_GetErrorMessage()};
  LoadTexture(map, atlas);

  Picture picture;
  picture.width = (mapWidth + scale - 1) / scale;
  picture.height = (mapHeight + scale - 1) / scale;
  picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 0);
  std::vector<std::uint32_t> frame;
  for (int top = 0; top < mapHeight; top += frameHeight) {
    for (int left = 0; left < mapWidth; left += frameWidth) {
      hge->Gfx_BeginScene();
      map.Render(static_cast<float>(left + frameWidth / 2) / kCell, static_cast<float>(top + frameHeight / 2) / kCell);
      hge->Gfx_EndScene();
      int width = 0, height = 0;
      if (!hgeSdl_FramePixels(frame, width, height)) throw Failure{"cannot read the drawn frame"};
      AddFrame(picture, frame, width, left, top, mapWidth, mapHeight, scale);
    }
  }
  return picture;
}

void Preview(const Options& options) {
  // The size is checked before the cells are allocated: a grid's from its header, a description's from
  // its first line (and again once it is compiled).
  int gridWidth = 0, gridHeight = 0;
  if (IsGridFile(options.grid)) {
    ReadGridSize(options.grid, gridWidth, gridHeight);
    ChooseScale(options, gridWidth, gridHeight);
  } else if (ReadDescribedSize(options.grid, gridWidth, gridHeight) && gridWidth > 0 && gridHeight > 0) {
    ChooseScale(options, gridWidth, gridHeight);
  }
  CheckAtlas(options.atlas);
  hgeSdl_UseOffscreen(true);
  hgeSdl_UseLogFile(false);
  const OffscreenEngine engine;
  GMap map(engine.hge, "data\\" + AtlasFromDataDirectory(options.atlas));
  LoadMap(options, map);
  const int scale = ChooseScale(options, static_cast<int>(map.GetWidth()), static_cast<int>(map.GetHeight()));
  const Picture picture = Draw(engine.hge, map, options.atlas, scale);
  std::string error;
  if (!pngfile::SaveRgba(options.out, picture.rgba.data(), picture.width, picture.height, error, options.format)) {
    throw Failure{"cannot write " + options.out + ": " + error};
  }
}

}  // namespace

int main(int argc, char** argv) {
  delvora::CommandLine line;
  if (const auto status = delvora::ReadCommandLine(argc, argv, kHelp, line)) return *status;
  try {
    Preview(ParseArguments(line));
  } catch (const Failure& failure) {
    std::fprintf(stderr, "%s%s\n", failure.whole ? "" : "ERROR: ", failure.text.c_str());
    return 1;
  }
  return 0;
}
