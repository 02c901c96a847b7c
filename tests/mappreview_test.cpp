// mappreview_test.cpp -- mappreview: the whole map drawn cell for cell from the atlas, shrinking, errors
#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dungeon/atlas_slots.h"
#include "pngfile.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture Load(const fs::path& path) {
  Picture picture;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return picture;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  picture.width = rgb->w;
  picture.height = rgb->h;
  for (int y = 0; y < rgb->h; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch);
    for (int x = 0; x < rgb->w; ++x) picture.pixels.push_back(row[x] & 0xFFFFFF);
  }
  SDL_FreeSurface(rgb);
  return picture;
}

struct Result {
  int status = 0;
  std::string errors;
};

class MapPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("mappreview_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the tool (another copy of it when given) with the arguments, each quoted for the shell, from
  // the working directory given or this test's own.
  Result Run(const std::vector<std::string>& arguments, const std::string& program = MAPPREVIEW,
             const fs::path& workingDirectory = {}) {
    std::string command = "'" + program + "'";
    if (!workingDirectory.empty()) command = "cd '" + workingDirectory.string() + "' && " + command;
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    const fs::path errors = dir / "stderr";
    command += " 2>'" + errors.string() + "'";
    int status = std::system(command.c_str());
    std::ifstream in(errors);
    return {WEXITSTATUS(status), std::string(std::istreambuf_iterator<char>(in), {})};
  }

  // A grid file of width x height cells with the given codes, row by row, and what follows them.
  fs::path Grid(const std::string& name, int width, int height, const std::vector<std::uint8_t>& cells,
                const std::string& after = "") {
    const fs::path path = dir / name;
    std::ofstream out(path, std::ios::binary);
    const unsigned char header[4] = {static_cast<unsigned char>(width), static_cast<unsigned char>(width >> 8),
                                     static_cast<unsigned char>(height), static_cast<unsigned char>(height >> 8)};
    out.write(reinterpret_cast<const char*>(header), 4);
    out.write(reinterpret_cast<const char*>(cells.data()), static_cast<std::streamsize>(cells.size()));
    out << after;
    return path;
  }

  // 40 x 2 cells, wider than one drawn frame, with every code at varying places.
  fs::path WideGrid() {
    std::vector<std::uint8_t> cells;
    for (int i = 0; i < 80; ++i) cells.push_back(static_cast<std::uint8_t>((i * 7) % 24));
    return Grid("wide.grid", 40, 2, cells);
  }

  fs::path dir;
};

TEST_F(MapPreview, EveryCellShowsItsAtlasPicture) {
  const fs::path out = dir / "wide.png";
  Result result = Run({WideGrid(), ATLAS, out});
  ASSERT_EQ(result.status, 0) << result.errors;
  const Picture picture = Load(out), atlas = Load(ATLAS);
  ASSERT_EQ(picture.width, 40 * 64);
  ASSERT_EQ(picture.height, 2 * 64);
  for (int cell = 0; cell < 80; ++cell) {
    const int code = (cell * 7) % 24, left = cell % 40 * 64, top = cell / 40 * 64;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        ASSERT_EQ(picture.At(left + x, top + y), atlas.At(code % 4 * 64 + x, code / 4 * 64 + y))
            << "cell " << cell % 40 << ", " << cell / 40 << " at " << x << ", " << y;
      }
    }
  }
}

// A dungeon grid's objects are drawn over their cells' pieces: from their pictures in the atlas, or as
// a marker of their kind's colour, half a cell wide, with an atlas of the classic pieces only.
TEST_F(MapPreview, DungeonObjectsStandOnTheirCells) {
  // Three straights, a treasure (kind 2) on the middle one.
  const std::string trailer("DLVO\x01\x01\x00\x00\x00\x01\x00\x00\x00\x02", 14);
  const fs::path grid = Grid("dungeon.grid", 3, 1, {1, 1, 1}, trailer), out = dir / "dungeon.png";
  Result result = Run({grid, ATLAS, out});
  ASSERT_EQ(result.status, 0) << result.errors;
  const Picture picture = Load(out);
  SDL_Surface* loaded = IMG_Load(ATLAS);
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* atlas = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // R, G, B, A in memory
  SDL_FreeSurface(loaded);
  const auto texel = [&](int slot, int x, int y) {
    return static_cast<const std::uint8_t*>(atlas->pixels) + (slot / 4 * 64 + y) * atlas->pitch + (slot % 4 * 64 + x) * 4;
  };
  const int treasure = dungeon::ObjectSlot(dungeon::ObjectKind::Treasure);
  int covered = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const std::uint8_t *piece = texel(1, x, y), *object = texel(treasure, x, y);
      const std::uint32_t got = picture.At(64 + x, y);
      covered += object[3] == 255;
      for (int c = 0; c < 3; ++c) {
        const int want = (object[c] * object[3] + piece[c] * (255 - object[3]) + 127) / 255;
        ASSERT_NEAR(static_cast<int>(got >> (16 - 8 * c) & 0xFF), want, 2) << "at " << x << ", " << y << " channel " << c;
      }
      ASSERT_EQ(picture.At(x, y), picture.At(128 + x, y)) << "the cells beside the object differ at " << x << ", " << y;
    }
  }
  EXPECT_GT(covered, 500);

  std::vector<std::uint8_t> classic(static_cast<std::size_t>(256) * 384 * 4);
  for (int y = 0; y < 384; ++y) std::copy_n(texel(0, 0, y), 256 * 4, &classic[static_cast<std::size_t>(y) * 256 * 4]);
  SDL_FreeSurface(atlas);
  std::string error;
  ASSERT_TRUE(pngfile::SaveRgba((dir / "classic.png").string(), classic.data(), 256, 384, error)) << error;
  result = Run({grid, (dir / "classic.png").string(), out});
  ASSERT_EQ(result.status, 0) << result.errors;
  const Picture marked = Load(out);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool marker = x >= 16 && x < 48 && y >= 16 && y < 48;
      ASSERT_EQ(marked.At(64 + x, y), marker ? 0xFFD020 : marked.At(x, y)) << "at " << x << ", " << y;
    }
  }
}

// Each pixel of a shrunk picture is the rounded mean of its block, blocks cut at the map's edges.
// A trailer of version 2, whose objects carry names, draws as the same objects without them do.
TEST_F(MapPreview, NamedObjectsDrawAsTheirKinds) {
  const std::string plain("DLVO\x01\x02\x00\x00\x00\x01\x00\x00\x00\x03\x02\x00\x00\x00\x04", 19);
  const std::string named("DLVO\x02\x02\x00\x00\x00\x01\x00\x00\x00\x03\x03\x00red\x02\x00\x00\x00\x04\x00\x00", 26);
  const fs::path outPlain = dir / "plain.png", outNamed = dir / "named.png";
  Result result = Run({Grid("plain.grid", 3, 1, {1, 1, 1}, plain), ATLAS, outPlain});
  ASSERT_EQ(result.status, 0) << result.errors;
  result = Run({Grid("named.grid", 3, 1, {1, 1, 1}, named), ATLAS, outNamed});
  ASSERT_EQ(result.status, 0) << result.errors;
  const Picture a = Load(outPlain), b = Load(outNamed);
  ASSERT_EQ(a.width, b.width);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 3 * 64; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << "at " << x << ", " << y;
}

TEST_F(MapPreview, ScaleShrinksByBlockMeans) {
  const fs::path full = dir / "full.png", shrunk = dir / "shrunk.png";
  ASSERT_EQ(Run({WideGrid(), ATLAS, full}).status, 0);
  Result result = Run({"--scale", "3", WideGrid(), ATLAS, shrunk});
  ASSERT_EQ(result.status, 0) << result.errors;
  const Picture big = Load(full), small = Load(shrunk);
  ASSERT_EQ(small.width, 854);  // 2560 / 3, rounded up
  ASSERT_EQ(small.height, 43);  // 128 / 3, rounded up
  for (int py = 0; py < small.height; ++py) {
    for (int px = 0; px < small.width; ++px) {
      unsigned sum[3] = {0, 0, 0}, count = 0;
      for (int y = py * 3; y < std::min(py * 3 + 3, big.height); ++y) {
        for (int x = px * 3; x < std::min(px * 3 + 3, big.width); ++x, ++count) {
          for (int c = 0; c < 3; ++c) sum[c] += big.At(x, y) >> (16 - 8 * c) & 0xFF;
        }
      }
      const std::uint32_t want = (sum[0] + count / 2) / count << 16 | (sum[1] + count / 2) / count << 8 |
                                 (sum[2] + count / 2) / count;
      ASSERT_EQ(small.At(px, py), want) << "pixel " << px << ", " << py;
    }
  }
}

// Without an atlas the tool draws with the one of its own build, the run tree's; an atlas is never
// written over with the picture.
TEST_F(MapPreview, AtlasOfItsOwnBuildByDefault) {
  const fs::path given = dir / "given.png", own = dir / "own.png";
  ASSERT_EQ(Run({WideGrid(), ATLAS, given}).status, 0);
  Result result = Run({WideGrid(), own, "--scale", "1"});
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(Load(own).pixels, Load(given).pixels);

  const Picture atlas = Load(ATLAS);
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{WideGrid(), ATLAS},
                                                    std::vector<std::string>{WideGrid(), ATLAS, ATLAS}}) {
    result = Run(arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, std::string("ERROR: the picture ") + ATLAS + " is the tile atlas\n");
  }
  EXPECT_EQ(Load(ATLAS).pixels, atlas.pixels);
}

// Bad arguments and bad files: an "ERROR: " message, a non-zero status and no picture.
TEST_F(MapPreview, ErrorsLeaveNoPicture) {
  const fs::path good = Grid("good.grid", 2, 2, {1, 2, 3, 4});
  const fs::path shortCells = Grid("short.grid", 4, 4, {1, 2, 3});
  const fs::path empty = Grid("empty.grid", 0, 3, {});
  const fs::path emptyFile = Grid("gridwright-failed.grid", 0, 0, {});
  fs::resize_file(emptyFile, 0);
  const fs::path bad = dir / "bad.txt";
  std::ofstream(bad) << "6 3\n0 0 3 1\n";
  const fs::path twoBytes = dir / "two.grid";
  std::ofstream(twoBytes, std::ios::binary) << "ab";
  const fs::path tinyAtlas = dir / "tiny.png";
  const std::vector<std::uint8_t> white(16 * 16 * 4, 255);
  std::string error;
  ASSERT_TRUE(pngfile::SaveRgba(tinyAtlas, white.data(), 16, 16, error)) << error;
  const fs::path out = dir / "out.png";

  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{}, "ERROR: expected <grid file> [<tile atlas>] <out.png> [--scale N]"},
      {{good}, "ERROR: expected <grid file>"},
      {{good, ATLAS, out, "extra"}, "ERROR: too many arguments: extra\nUsage: mappreview "},
      {{good, ATLAS, out, "--scale"}, "ERROR: --scale needs a number"},
      {{good, ATLAS, out, "--scale", "0"}, "ERROR: --scale takes a whole number from 1 to 64, not \"0\""},
      {{good, ATLAS, out, "--scale", "2x"}, "ERROR: --scale takes a whole number from 1 to 64, not \"2x\""},
      {{good, ATLAS, out, "--scale", "65"}, "ERROR: --scale takes a whole number from 1 to 64"},
      {{(dir / "missing.grid").string(), ATLAS, out}, "ERROR: cannot read the grid file"},
      {{emptyFile, ATLAS, out}, "ERROR: the grid file is empty: gridwright leaves it so after an error\n"},
      {{good, ATLAS, (dir / "out.bmp").string()},
       "ERROR: cannot write " + (dir / "out.bmp").string() + ": the picture's name must end in .png or .jpg, not "
       "\".bmp\"\n"},
      {{good, ATLAS, out, "--fit", "0x10"}, "ERROR: --fit takes W or WxH, whole numbers of pixels from 1 to 16384"},
      {{good, ATLAS, out, "--fit", "10y10"}, "ERROR: --fit takes W or WxH"},
      {{good, ATLAS, out, "--fit", "10", "--scale", "2"}, "ERROR: --scale and --fit cannot be used together\n"},
      {{bad, ATLAS, out}, bad.string() + ":2: ERROR: wrong line direction from (0, 0) to (3, 1)\n"},
      {{twoBytes, ATLAS, out}, "ERROR: cannot read the grid file"},
      {{empty, ATLAS, out}, "ERROR: the grid " + empty.string() + " has no cells"},
      {{shortCells, ATLAS, out}, "ERROR: Cannot read grid dimentions (" + shortCells.string() + ")"},
      {{good, (dir / "missing.png").string(), out}, "ERROR: cannot load the tile atlas"},
      {{good, tinyAtlas, out}, "ERROR: the tile atlas " + tinyAtlas.string() + " is 16 x 16; it needs 4 columns"},
      {{good, ATLAS, (dir / "no" / "such" / "dir.png").string()}, "ERROR: cannot write"},
  };
  for (const Case& c : cases) {
    Result result = Run(c.arguments);
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    EXPECT_NE(result.status, 0) << shown;
    EXPECT_EQ(result.errors.rfind(c.message, 0), 0u) << shown << "\n" << result.errors;
    EXPECT_FALSE(fs::exists(out)) << shown;
  }
}

// A description is compiled in memory as the game compiles it, and drawn as its grid would be; --fit
// shrinks as little as makes the picture fit; a .jpg name gets a JPEG.
TEST_F(MapPreview, DescriptionsFitAndJpeg) {
  const fs::path description = dir / "wide.txt";
  std::ofstream(description) << "40 2\n0 0 30 0 30 1\n34 0 36 1 39 1\n";
  const std::string compile = "'" GRIDWRIGHT "' '" + description.string() + "' '" + (dir / "wide.grid").string() + "'";
  ASSERT_EQ(std::system(compile.c_str()), 0);
  const fs::path fromGrid = dir / "grid.png", fromText = dir / "text.png";
  ASSERT_EQ(Run({dir / "wide.grid", ATLAS, fromGrid}).status, 0);
  Result result = Run({description, ATLAS, fromText});
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(Load(fromText).pixels, Load(fromGrid).pixels);
  EXPECT_FALSE(fs::exists(dir / "wide.txt.grid"));

  // 2560 x 128 pixels into 1000 x 100: shrunk 3 times (the least that fits), as --scale 3 draws it.
  const fs::path fitted = dir / "fitted.png", scaled = dir / "scaled.png";
  ASSERT_EQ(Run({description, ATLAS, fitted, "--fit", "1000x100"}).status, 0);
  ASSERT_EQ(Run({description, ATLAS, scaled, "--scale", "3"}).status, 0);
  EXPECT_EQ(Load(fitted).width, 854);
  EXPECT_EQ(Load(fitted).pixels, Load(scaled).pixels);
  ASSERT_EQ(Run({description, ATLAS, fitted, "--fit", "100"}).status, 0);
  EXPECT_EQ(Load(fitted).width, 99);  // shrunk 26 times, the least that fits: 2560 / 26, rounded up
  result = Run({description, ATLAS, fitted, "--fit", "30"});
  EXPECT_EQ(result.errors, "ERROR: a 40 x 2 map does not fit in 30 pixels even shrunk 64 times\n");

  const fs::path jpeg = dir / "wide.JPG";
  ASSERT_EQ(Run({description, ATLAS, jpeg}).status, 0);
  std::ifstream in(jpeg, std::ios::binary);
  char magic[3] = {};
  in.read(magic, 3);
  EXPECT_EQ(std::string(magic, 3), "\xFF\xD8\xFF");
  const Picture jpegPicture = Load(jpeg), exact = Load(fromGrid);
  ASSERT_EQ(jpegPicture.width, exact.width);
  ASSERT_EQ(jpegPicture.height, exact.height);
}

// Copied alone into an empty directory and given paths relative to where it is started, the tool reads
// them from there and writes its picture and nothing else: no data/ directory, no game.log.
TEST_F(MapPreview, CopyAloneWritesOnlyItsPicture) {
  const fs::path alone = dir / "alone", work = dir / "work";
  fs::create_directories(alone);
  fs::create_directories(work / "maps");
  fs::copy_file(MAPPREVIEW, alone / "mappreview");
  fs::copy_file(ATLAS, work / "maps" / "tiles.png");
  fs::rename(Grid("g.grid", 2, 1, {1, 2}), work / "maps" / "g.grid");

  Result result = Run({"maps/g.grid", "maps/tiles.png", "g.png"}, (alone / "mappreview").string(), work);
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(Load(work / "g.png").width, 2 * 64);
  std::vector<std::string> made;
  for (const fs::path& root : {alone, work}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) made.push_back(entry.path().lexically_relative(dir));
  }
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"alone/mappreview", "work/g.png", "work/maps", "work/maps/g.grid",
                                            "work/maps/tiles.png"}));
}

// Devices and pipes are written in place, never replaced: a pipe gets the picture as it is made, and a full
// device is an error.
TEST_F(MapPreview, WritesIntoPipesAndDevicesInPlace) {
  const fs::path grid = Grid("good.grid", 2, 2, {1, 2, 3, 4});
  const std::string command = std::string("'") + MAPPREVIEW + "' '" + grid.string() + "' '" + ATLAS + "' ";
  FILE* pipe = popen((command + "/dev/stdout 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string bytes;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) bytes.append(buffer, got);
  EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0);
  std::ofstream(dir / "piped.png", std::ios::binary) << bytes;
  const Picture piped = Load(dir / "piped.png");
  EXPECT_EQ(piped.width, 128);
  EXPECT_EQ(piped.height, 128);

  Result full = Run({grid, ATLAS, "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.errors, "ERROR: cannot write /dev/full: No space left on device\n");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Nothing is waited on or grown without bound: a map too large for one picture, a grid file's or a
// description's (dungeon or classic, its size on its first line), is refused before its cells are
// allocated or anything compiled; a pipe as the map or the atlas is refused at once; an atlas whose header
// declares more than a texture can hold is refused before it is decoded.
TEST_F(MapPreview, HugeAndOddFilesAreRefusedBeforeLoading) {
  const fs::path good = Grid("good.grid", 2, 2, {1, 2, 3, 4});
  const fs::path pipe = dir / "pipe.grid";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const fs::path pipeAtlas = dir / "pipe.png";
  ASSERT_EQ(mkfifo(pipeAtlas.c_str(), 0600), 0);
  const fs::path bomb = dir / "bomb.png";
  std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xb3\xb0\0\0\xb3\xb0\x08\x06\0\0\0", 29);
  std::ofstream(bomb, std::ios::binary) << header;
  std::ofstream(dir / "huge.txt") << "46000 46000 dungeon\nroom 0 0 45999 45999\n";
  std::ofstream(dir / "classic.txt") << "46000 46000\n0 0 45999 0\n";
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{Grid("huge.grid", 65535, 65535, {}), ATLAS, dir / "huge.png"},
       "ERROR: a 65535 x 65535 map is too large a picture at this scale"},
      {{dir / "huge.txt", ATLAS, dir / "huge.png"}, "ERROR: a 46000 x 46000 map is too large a picture at this scale"},
      {{dir / "classic.txt", ATLAS, dir / "huge.png"}, "ERROR: a 46000 x 46000 map is too large a picture at this scale"},
      {{pipe, ATLAS, dir / "out.png"}, "ERROR: cannot read the grid file " + pipe.string() + ": it is not a regular file\n"},
      {{good, pipeAtlas, dir / "out.png"},
       "ERROR: cannot load the tile atlas " + pipeAtlas.string() + ": it is not a regular file\n"},
      {{good, bomb, dir / "out.png"},
       "ERROR: cannot load the tile atlas " + bomb.string() + ": 46000 x 46000 texels; the most an image may have is"},
  };
  for (const auto& c : cases) {
    Result result = Run(c.arguments);
    EXPECT_NE(result.status, 0) << c.arguments[0];
    EXPECT_EQ(result.errors.rfind(c.message, 0), 0u) << result.errors;
    EXPECT_FALSE(fs::exists(c.arguments[2])) << c.arguments[0];
  }
}

}  // namespace
