// gmap.h -- the map: a grid of cells loaded from a grid file, its tile atlas, camera bounds and drawing
#pragma once

#include <atomic>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "dungeon/objects.h"
#include "hge.h"

class GMapObject;

// One map cell: its tile code (0 to 23, and the dungeon pieces from 24 up, are drawn) and the id of the
// first object standing on it.
struct GCell {
  std::uint32_t tile = 0;
  std::uint32_t headId = 0;
};

// Receives each object of one cell's list, head first.
class GMapObjectVisitor {
 public:
  virtual ~GMapObjectVisitor() = default;
  virtual void Visit(GMapObject* object) = 0;
};

// Which cells a drawing shows: one byte per cell, row by row; a cell whose byte is 0 is left out, as dark
// as the cleared screen. A mask is used only while its size is the grid's.
struct GCellMask {
  const std::uint8_t* shown = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Opens a file the game reads (a grid, a description) through the engine, by its path rule; null when it
// cannot be opened or is not a regular file. Safe on a loading thread while the game object lives.
std::unique_ptr<hgeFile> GOpenFile(const std::string& path);

// Gives a cell array back to the system the way it was taken: freed, or unmapped when it is a mapping of
// its own of that many bytes (gcells.cpp).
struct GCellRelease {
  std::size_t mapped = 0;
  void operator()(GCell* cells) const;
};
using GCellArray = std::unique_ptr<GCell[], GCellRelease>;

// Follows a grid load from another thread, and lets that thread stop it.
struct GLoadProgress {
  std::atomic<std::uint32_t> percent{0};  // of the cells read so far
  std::atomic<bool> cancel{false};        // the load gives up at its next block of cells
};

class GMap {
 public:
  // One cell is this many screen pixels square.
  static constexpr std::uint32_t cellSize = 64;
  static constexpr int tileCount = 24;

  // --- gmap.cpp: grid loading, cell access, cell object lists

  GMap() = default;
  // Frees the tile texture too, while the engine is still there.
  ~GMap();
  GMap(const GMap&) = delete;
  GMap& operator=(const GMap&) = delete;

  // Loads the grid file at path, opened through the engine by its path rule like every file the game
  // reads. A file that cannot be opened, or is not a regular file, leaves the map as it was; a short
  // header leaves it empty; short cells keep what was read. Throws GException. A progress, when
  // given, is kept up to date; a cancelled load throws GException.
  void LoadGrid(const std::string& path, GLoadProgress* progress = nullptr);
  // The steps after the open, on a grid file already opened with File_Open. It touches neither the
  // engine nor the game object, so it may run on a worker thread for a map no other thread uses.
  void LoadGrid(hgeFile& file, GLoadProgress* progress = nullptr);
  // Takes width x height tile codes, row by row, as a grid file's cells would be read; every cell
  // then holds no object. A cell array of the same size is reused.
  void LoadTiles(std::uint32_t width, std::uint32_t height, const std::uint8_t* tiles);
  // Makes the grid width x height for StoreTiles to fill: a cell array of the same size is kept as it
  // is, any other replaced by fresh cells. False when the system refuses the memory: the map is then
  // empty.
  bool PrepareCells(std::uint32_t width, std::uint32_t height);
  // Stores count tile codes from cell number first on, in row-major order, each cell with no object.
  void StoreTiles(std::uint64_t first, const std::uint8_t* tiles, std::size_t count);
  // Exchanges the grids of the two maps, cells, size and the objects they name; atlases and tile quads
  // stay where they are. This map's dungeon objects are then those of its new grid (PlaceObjects), so
  // it runs on the game's thread.
  void SwapGrid(GMap& other);
  // Releases the grid: 0 x 0, no cells, no objects; the dungeon objects placed on it are destroyed.
  void Clear();
  // A grid of width x height cells of rock (code 0) without objects. Throws GException when there is
  // not enough memory, leaving the map empty.
  void MakeEmpty(std::uint32_t width, std::uint32_t height);

  // Bytes the last grid file held after its cells (a dungeon's object trailer not counted): 0 for a file
  // whose size its header gives exactly, or for a grid not read from a file.
  std::uint64_t ExtraBytes() const { return extraBytes; }

  std::uint32_t GetWidth() const { return gridWidth; }
  std::uint32_t GetHeight() const { return gridHeight; }
  // The cell at column x, row y; asserts that both lie inside the grid.
  GCell& GetCell(std::uint32_t x, std::uint32_t y);
  const GCell& GetCell(std::uint32_t x, std::uint32_t y) const;
  std::uint32_t GetTile(std::uint32_t x, std::uint32_t y) const { return GetCell(x, y).tile; }

  // --- gmapobjects.cpp: the dungeon objects a grid names (its trailer, or a description compiled in memory)

  // The grid's objects in the order they were named; loading a grid fills them, whatever thread it runs on.
  const std::vector<dungeon::MapObject>& GetObjects() const { return objects; }
  // Takes the objects of a description compiled in memory for the grid loaded last. Throws GException
  // for one outside the grid or of an unknown kind, and then keeps none.
  void SetObjects(std::vector<dungeon::MapObject> list);
  // Replaces the dungeon objects standing on the map by those of GetObjects(): every GDungeonObject on a
  // cell's list is removed and destroyed, and one is registered and added per object named. Uses the
  // object registry, so only on the game's thread.
  void PlaceObjects();
  // Removes and destroys every GDungeonObject on the cells' lists; other objects stay.
  void RemoveDungeonObjects();

  // --- gmaprender.cpp: atlas, camera bounds, drawing

  // Loads "data\" + the game's MapTexture setting and builds one quad per tile code. Throws GException.
  void LoadTexture();
  // Loads the atlas again, as LoadTexture does. When it cannot be loaded, the atlas in use stays and
  // error says why.
  bool ReloadTexture(std::string& error);
  // The size of a cell on screen, in pixels: cellSize unless the view is zoomed. ClampCenter works at
  // every size; Render draws at whole sizes of 1 and more, scaling the atlas pictures.
  void SetViewCellSize(float pixels) { viewCellSize = pixels; }
  float ViewCellSize() const { return viewCellSize; }
  // The quad of tile code t, 0 to 23 and every dungeon piece; null before LoadTexture and for codes no
  // piece has. A piece whose row the atlas lacks gets a copy of its classic piece's quad.
  const hgeQuad* GetTileQuad(int t) const { return tileQuads && t >= 0 && t < drawnCodes ? &tileQuads[t] : nullptr; }
  // The quad an object of this kind is drawn with: its atlas picture, or a plain marker in its colour
  // when the atlas has no row for it; null before LoadTexture.
  const hgeQuad* GetObjectQuad(dungeon::ObjectKind kind) const;
  // The tile atlas, 0 before LoadTexture: pictures beyond the tiles come from it too.
  HTEXTURE GetTexture() const { return texture; }
  // Keeps the camera centre (in cells) far enough from the edges that the screen shows only map.
  void ClampCenter(float* x, float* y) const;
  // Draws every cell that falls on the screen around the centre (in cells), one quad per cell. Not
  // const: the quad of a tile code takes each cell's screen position in turn before it is drawn.
  // With a mask, only the cells it shows are drawn.
  void Render(float x, float y, const GCellMask* mask = nullptr);
  // Where the map point (mapX, mapY), in cells, falls on the screen, in pixels, when the map is drawn
  // around the centre (x, y).
  void ScreenOf(float x, float y, float mapX, float mapY, float* sx, float* sy) const;

  // --- gmap.cpp: cell object lists, newest first, linked through object ids

  void AddObject(std::uint32_t x, std::uint32_t y, std::uint32_t id);
  void AddObject(std::uint32_t x, std::uint32_t y, GMapObject* obj);
  void RemoveObject(std::uint32_t id);
  void RemoveObject(GMapObject* obj);
  void ForEachObject(std::uint32_t x, std::uint32_t y, GMapObjectVisitor& visitor) const;

 private:
  // --- gmap.cpp

  void Allocate(std::uint32_t width, std::uint32_t height);
  void ReadCells(hgeFile& file, GLoadProgress* progress);
  void CountExtraBytes(const hgeFile& file, std::uint64_t trailerBytes);

  // --- gmapobjects.cpp

  // Reads the object trailer after the cells, if the file has one, and returns its size in bytes (0 for
  // none). Throws GException for a bad one.
  std::uint64_t ReadObjects(hgeFile& file);

  // --- gdungeonatlas.cpp: the pictures of the dungeon pieces and objects

  // With every slot's quad built, points the quads of pictures that an atlas of width x height texels
  // lacks at their fallbacks: a piece's classic piece, a coloured marker for the objects.
  void UseAtlasOrFallbacks(std::uint32_t width, std::uint32_t height);
  // Draws the dungeon objects of cell (x, y), whose square of size pixels starts at screen (sx, sy).
  void DrawObjects(std::uint32_t x, std::uint32_t y, float sx, float sy, float size);

  std::uint32_t gridWidth = 0;
  std::uint32_t gridHeight = 0;
  GCellArray cells;
  std::uint64_t extraBytes = 0;
  std::vector<dungeon::MapObject> objects;
  // Whether PlaceObjects put objects on the cells, which must then go before the cells do.
  bool objectsPlaced = false;
  // Set by LoadTexture (gmaprender.cpp), kept until the atlas is loaded again.
  HTEXTURE texture = 0;
  std::unique_ptr<hgeQuad[]> tileQuads;
  float viewCellSize = static_cast<float>(cellSize);
  // Codes 0 to drawnCodes - 1 have a quad: the classic 24 and every dungeon piece.
  int drawnCodes = 0;
  // One quad per object kind; markers drawn smaller than the cell when the atlas has no pictures.
  std::unique_ptr<hgeQuad[]> objectQuads;
  bool objectMarkers = false;
};
