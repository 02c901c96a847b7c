// glevelobjects.cpp -- finding dungeon objects through the cells' lists, taking them off and putting them back
#include "glevelobjects.h"

#include <algorithm>

#include "gdungeonobject.h"
#include "gmap.h"

namespace {

// Gathers the dungeon objects of one list; other map objects are left out.
class Gather : public GMapObjectVisitor {
 public:
  explicit Gather(std::vector<GDungeonObject*>& out) : out(out) {}
  void Visit(GMapObject* object) override {
    if (auto* found = dynamic_cast<GDungeonObject*>(object)) out.push_back(found);
  }

 private:
  // The caller's vector, filled in place, so it must outlive the visitor.
  std::vector<GDungeonObject*>& out;
};

}  // namespace

std::vector<GDungeonObject*> GObjectsOn(const GMap& map, std::uint32_t x, std::uint32_t y) {
  std::vector<GDungeonObject*> objects;
  // A headId of 0 means an empty list, so bare cells skip the visitor walk.
  if (map.GetCell(x, y).headId == 0) return objects;
  Gather gather(objects);
  map.ForEachObject(x, y, gather);
  return objects;
}

bool GHasObject(const GMap& map, std::uint32_t x, std::uint32_t y, dungeon::ObjectKind kind) {
  if (map.GetCell(x, y).headId == 0) return false;
  const std::vector<GDungeonObject*> objects = GObjectsOn(map, x, y);
  return std::any_of(objects.begin(), objects.end(), [kind](const GDungeonObject* o) { return o->Kind() == kind; });
}

std::vector<dungeon::MapObject> GCollectObjects(const GMap& map) {
  std::vector<dungeon::MapObject> all;
  for (std::uint32_t y = 0; y < map.GetHeight(); ++y) {
    for (std::uint32_t x = 0; x < map.GetWidth(); ++x) {
      if (map.GetCell(x, y).headId == 0) continue;
      const std::vector<GDungeonObject*> objects = GObjectsOn(map, x, y);
      // Walked backwards because placing an object puts it at the head: a list A, B, C is saved as
      // C, B, A, and adding in that order leaves A at the head again.
      for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        // Coordinates are kept in 16 bits, which holds for columns and rows up to 65535.
        all.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), (*it)->Kind(), (*it)->Text()});
      }
    }
  }
  return all;
}

void GTakeObject(GMap& map, GDungeonObject* object) {
  // The id is read before the object is unlinked and destroyed; the caller's pointer is dead
  // afterwards.
  const std::uint32_t id = object->GetId();
  map.RemoveObject(object);
  DestroyObject(id);
}

void GRestoreObjects(GMap& map, const std::vector<dungeon::MapObject>& objects) {
  for (std::uint32_t y = 0; y < map.GetHeight(); ++y) {
    for (std::uint32_t x = 0; x < map.GetWidth(); ++x) {
      if (map.GetCell(x, y).headId == 0) continue;
      // GObjectsOn returns a separate vector, so unlinking objects here does not disturb the loop.
      for (GDungeonObject* object : GObjectsOn(map, x, y)) GTakeObject(map, object);
    }
  }
  for (const dungeon::MapObject& o : objects) {
    // Objects outside this map are dropped: on a map 40 cells wide, x = 40 is skipped.
    if (o.x >= map.GetWidth() || o.y >= map.GetHeight()) continue;
    auto* object = new GDungeonObject(o.x, o.y, o.kind, o.text);
    RegisterObject(object);
    map.AddObject(o.x, o.y, object);
  }
}
