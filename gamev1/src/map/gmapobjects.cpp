// gmapobjects.cpp -- the dungeon objects of a grid: read from its trailer, placed on the cells' lists, replaced
#define G_ASSERT_FILE "gamev1/src/gmap"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dungeon/trailer_read.h"
#include "gassert.h"
#include "gdungeonobject.h"
#include "gexception.h"
#include "gmap.h"

namespace {

// The map object under id, or null when the id names no slot, a free one or another kind of object:
// a list may still name an object someone destroyed without removing it, which is never used.
GMapObject* ListedObject(std::uint32_t id) {
  return id != 0 && id < objectList.size() ? dynamic_cast<GMapObject*>(objectList[id]) : nullptr;
}

// Reads exactly size bytes; false when the file ends first. Nothing is asked of the file for none.
bool ReadAll(hgeFile& file, std::uint8_t* bytes, std::size_t size) { return size == 0 || file.Read(bytes, size) == size; }

}  // namespace

// After the cells: four bytes that are not the signature (or the end of the file) mean a classic grid,
// and nothing more is read. A trailer is read whole or refused whole: a count the file cannot hold is
// found from its size before anything is allocated for it. The objects are read in blocks, never more
// than the trailer holds.
std::uint64_t GMap::ReadObjects(hgeFile& file) {
  objects.clear();
  std::uint8_t header[dungeon::kTrailerHeaderBytes];
  if (!ReadAll(file, header, 4) || !dungeon::IsTrailerSignature(header)) return 0;
  if (!ReadAll(file, header + 4, sizeof header - 4)) throw GException(dungeon::TrailerHeaderShortError().c_str());
  const dungeon::TrailerHeader trailer = dungeon::ReadTrailerHeader(header);
  if (!trailer.error.empty()) throw GException(trailer.error.c_str());
  const std::uint64_t before = 4 + static_cast<std::uint64_t>(gridWidth) * gridHeight + sizeof header;
  const std::uint64_t available = file.Size() > before ? file.Size() - before : 0;
  std::vector<std::uint8_t> block;
  std::size_t at = 0;
  const dungeon::TrailerSource source = [&](std::uint8_t* bytes, std::size_t size) {
    while (block.size() - at < size) {
      block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(at));
      at = 0;
      const std::size_t had = block.size();
      block.resize(had + std::max<std::size_t>(size, 1 << 16));
      const std::size_t got = file.Read(block.data() + had, block.size() - had);
      block.resize(had + got);
      if (got == 0) return false;
    }
    std::memcpy(bytes, block.data() + at, size);
    at += size;
    return true;
  };
  std::uint64_t read = 0;
  const std::string error =
      dungeon::ReadTrailerObjects(trailer, available, source, gridWidth, gridHeight, objects, &read);
  if (!error.empty()) throw GException(error.c_str());
  return sizeof header + read;
}

void GMap::SetObjects(std::vector<dungeon::MapObject> list) {
  objects.clear();
  const std::string error = dungeon::CheckObjects(list, gridWidth, gridHeight);
  if (!error.empty()) throw GException(error.c_str());
  objects = std::move(list);
}

void GMap::PlaceObjects() {
  RemoveDungeonObjects();
  for (const dungeon::MapObject& object : objects) {
    G_ASSERT(object.x < gridWidth && object.y < gridHeight);
    auto* placed = new GDungeonObject(object.x, object.y, object.kind, object.text);
    RegisterObject(placed);
    AddObject(object.x, object.y, placed);
  }
  objectsPlaced = !objects.empty();
}

// The objects to remove are found through the registry, not through ids kept from the placing: a
// player may have taken some (their ids then name other objects or none) or put others down. Each is
// looked for on its cell's list, so objects of another map are left alone; each cell is walked once.
void GMap::RemoveDungeonObjects() {
  objectsPlaced = false;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> listed;
  for (GObject* object : objectList) {
    const auto* dungeon = dynamic_cast<const GDungeonObject*>(object);
    if (dungeon && dungeon->GetCellX() < gridWidth && dungeon->GetCellY() < gridHeight) {
      listed.emplace_back(dungeon->GetCellY(), dungeon->GetCellX());
    }
  }
  std::sort(listed.begin(), listed.end());
  listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
  std::vector<GMapObject*> found;
  for (const auto& [y, x] : listed) {
    found.clear();
    for (GMapObject* o = ListedObject(GetCell(x, y).headId); o; o = ListedObject(o->GetNextId())) {
      if (dynamic_cast<GDungeonObject*>(o) && o->GetCellX() == x && o->GetCellY() == y) found.push_back(o);
    }
    for (GMapObject* o : found) {
      RemoveObject(o);
      DestroyObject(o->GetId());
    }
  }
}
