// gmap.cpp -- the map grid: loading a grid file, cell access, and the object lists of the cells
#define G_ASSERT_FILE "gamev1/src/gmap"

#include "gmap.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "gassert.h"
#include "gcells.h"
#include "gcore.h"
#include "gexception.h"
#include "gmapsize.h"
#include "gobject.h"

namespace {

constexpr char kShortGrid[] = "Cannot read grid dimentions";
constexpr char kCancelled[] = "Grid loading cancelled";

// Reads one little-endian 16-bit value; false when the file ends first.
bool ReadU16(hgeFile& file, std::uint32_t& value) {
  unsigned char bytes[2];
  if (file.Read(bytes, 2) != 2) return false;
  value = bytes[0] | (bytes[1] << 8);
  return true;
}

// The map object stored under id, or null when the slot is free or holds another kind of object.
GMapObject* MapObjectById(std::uint32_t id) { return dynamic_cast<GMapObject*>(GetObjectById(id)); }

// Whether slot id still holds obj; compares addresses only, so obj may already be gone.
bool IsRegisteredAs(std::uint32_t id, const GObject* obj) {
  return id < objectList.size() && objectList[id] == obj;
}

}  // namespace

// The engine of the game object; used without one (by a tool, a test or a benchmark), it takes a
// reference of its own for the open, since an opened file no longer needs the engine.
std::unique_ptr<hgeFile> GOpenFile(const std::string& path) {
  if (GCore::Instance() && GCore::Instance()->GetHGE()) return GCore::Instance()->GetHGE()->File_Open(path.c_str());
  HGE* hge = hgeCreate(HGE_VERSION);
  std::unique_ptr<hgeFile> file = hge->File_Open(path.c_str());
  const int openError = errno;  // for the exception's last-error code, whatever Release does
  hge->Release();
  errno = openError;
  return file;
}

void GMap::MakeEmpty(std::uint32_t width, std::uint32_t height) {
  Clear();
  Allocate(width, height);
}

GMap::~GMap() {
  Clear();
  if (texture != 0 && GCore::Instance() && GCore::Instance()->GetHGE()) {
    GCore::Instance()->GetHGE()->Texture_Free(texture);
  }
}

void GMap::LoadGrid(const std::string& path, GLoadProgress* progress) {
  const std::unique_ptr<hgeFile> file = GOpenFile(path);
  if (!file) throw GException(("Cannot load grid from " + path).c_str());
  LoadGrid(*file, progress);
}

void GMap::LoadGrid(hgeFile& file, GLoadProgress* progress) {
  Clear();
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!ReadU16(file, width) || !ReadU16(file, height)) throw GException(kShortGrid);
  const std::string tooLarge = GGridTooLarge(width, height);
  if (!tooLarge.empty()) throw GException(tooLarge.c_str());
  Allocate(width, height);
  ReadCells(file, progress);
  CountExtraBytes(file, ReadObjects(file));
}

// A grid of the same size keeps its cell array: filling committed pages is several times cheaper than
// having the system hand out and zero a fresh array, and a reload of an edited map rarely changes size.
void GMap::LoadTiles(std::uint32_t width, std::uint32_t height, const std::uint8_t* tiles) {
  if (!PrepareCells(width, height)) throw GException(GNoMemoryFor(width, height).c_str());
  StoreTiles(0, tiles, static_cast<std::size_t>(width) * height);
}

// A new grid has no dungeon objects until its loader places them.
bool GMap::PrepareCells(std::uint32_t width, std::uint32_t height) {
  if (objectsPlaced) RemoveDungeonObjects();
  objects.clear();
  const std::size_t count = static_cast<std::size_t>(width) * height;
  extraBytes = 0;
  if (!cells || count != static_cast<std::size_t>(gridWidth) * gridHeight) {
    Clear();
    if (count != 0) cells = GAllocateCells(count);
    if (count != 0 && !cells) return false;
  }
  gridWidth = width;
  gridHeight = height;
  return true;
}

// The objects placed on the cells leave before their cells do; the other map's grid is only data.
void GMap::SwapGrid(GMap& other) {
  if (objectsPlaced) RemoveDungeonObjects();
  if (other.objectsPlaced) other.RemoveDungeonObjects();
  std::swap(gridWidth, other.gridWidth);
  std::swap(gridHeight, other.gridHeight);
  std::swap(cells, other.cells);
  std::swap(extraBytes, other.extraBytes);
  std::swap(objects, other.objects);
  PlaceObjects();
}

// Fresh cells hold tile 0 and no objects. The zeroed pages of a large grid are only committed as
// they are written, and an allocation the system refuses is reported rather than crashing.
void GMap::Allocate(std::uint32_t width, std::uint32_t height) {
  Clear();
  if (!PrepareCells(width, height)) throw GException(GNoMemoryFor(width, height).c_str());
}

// The cells come in row-major order, as GetCell lays them out.
void GMap::ReadCells(hgeFile& file, GLoadProgress* progress) {
  const std::uint64_t total = static_cast<std::uint64_t>(gridWidth) * gridHeight;
  switch (GFillCells(file, cells.get(), total, progress)) {
    case GFillEnd::Whole: return;
    case GFillEnd::Short: throw GException(kShortGrid);
    case GFillEnd::Cancelled: throw GException(kCancelled);
  }
}

// What follows the cells (and a dungeon's object trailer) is never loaded, but a file larger than its header
// says is worth a word: it may not be the grid its maker meant.
void GMap::CountExtraBytes(const hgeFile& file, std::uint64_t trailerBytes) {
  const std::uint64_t expected = 4 + static_cast<std::uint64_t>(gridWidth) * gridHeight + trailerBytes;
  extraBytes = file.Size() > expected ? file.Size() - expected : 0;
}

// Cell number first onwards, in row-major order, as the cells of a grid file come.
void GMap::StoreTiles(std::uint64_t first, const std::uint8_t* tiles, std::size_t count) {
  if (count == 0) return;
  GCell* cell = &GetCell(static_cast<std::uint32_t>(first % gridWidth), static_cast<std::uint32_t>(first / gridWidth));
  G_ASSERT(first + count <= static_cast<std::uint64_t>(gridWidth) * gridHeight);
  for (std::size_t i = 0; i < count; ++i) cell[i] = GCell{tiles[i], 0};
}

// A grid with no columns or no rows holds no cell array but still has a size to forget. The dungeon
// objects placed on the cells are the map's own and go with them; other objects only lose their lists.
void GMap::Clear() {
  if (objectsPlaced) RemoveDungeonObjects();
  objects.clear();
  cells.reset();
  extraBytes = 0;
  gridHeight = 0;
  gridWidth = 0;
}

GCell& GMap::GetCell(std::uint32_t x, std::uint32_t y) {
  G_ASSERT(x < gridWidth);
  G_ASSERT(y < gridHeight);
  return cells[x + y * gridWidth];
}

const GCell& GMap::GetCell(std::uint32_t x, std::uint32_t y) const {
  G_ASSERT(x < gridWidth);
  G_ASSERT(y < gridHeight);
  return cells[x + y * gridWidth];
}

void GMap::AddObject(std::uint32_t x, std::uint32_t y, std::uint32_t id) { AddObject(x, y, MapObjectById(id)); }

void GMap::AddObject(std::uint32_t x, std::uint32_t y, GMapObject* obj) {
  G_ASSERT(obj);
  GCell& cell = GetCell(x, y);
  obj->SetNextId(cell.headId);
  cell.headId = obj->GetId();
}

void GMap::RemoveObject(std::uint32_t id) { RemoveObject(MapObjectById(id)); }

void GMap::RemoveObject(GMapObject* obj) {
  G_ASSERT(obj);
  GCell& cell = GetCell(obj->GetCellX(), obj->GetCellY());
  const std::uint32_t self = obj->GetId();
  const std::uint32_t next = obj->GetNextId();
  std::uint32_t cur = cell.headId;
  if (cur == self) {
    cell.headId = next;
    obj->SetNextId(0);
    return;
  }
  while (cur != 0) {
    GMapObject* o = MapObjectById(cur);
    G_ASSERT(o);
    if (o->GetNextId() == self) {
      o->SetNextId(next);
      obj->SetNextId(0);
      return;
    }
    cur = o->GetNextId();
  }
  G_ASSERT(0 && "Object not found in cell");
}

// The next id is read after Visit returns, so a visitor may unlink the visited object (ending the
// walk) but must not destroy it.
void GMap::ForEachObject(std::uint32_t x, std::uint32_t y, GMapObjectVisitor& visitor) const {
  std::uint32_t id = GetCell(x, y).headId;
  while (id != 0) {
    GMapObject* o = MapObjectById(id);
    G_ASSERT(o);
    visitor.Visit(o);
    G_ASSERT(IsRegisteredAs(id, o) && "visited object destroyed during Visit");
    id = o->GetNextId();
  }
}
