// gobject.h -- registered game objects, objects that stand on map cells, and the global registry
#pragma once

#include <cstdint>
#include <vector>

// Base of every registered object; deleted through this class by the registry.
class GObject {
 public:
  virtual ~GObject() = default;
  std::uint32_t GetId() const { return selfId; }

 private:
  friend std::uint32_t RegisterObject(GObject* obj);
  friend void DestroyObject(std::uint32_t id);
  std::uint32_t selfId = 0;
};

// An object in one cell's list. Whoever places it keeps cellX and cellY naming that cell.
class GMapObject : public GObject {
 public:
  ~GMapObject() override = default;
  std::uint32_t GetCellX() const { return cellX; }
  std::uint32_t GetCellY() const { return cellY; }
  std::uint32_t GetNextId() const { return nextId; }
  void SetNextId(std::uint32_t id) { nextId = id; }

 protected:
  std::uint32_t cellX = 0;
  std::uint32_t cellY = 0;
  std::uint32_t nextId = 0;
};

// Objects by id; element 0 is reserved and null, any other null element is a free slot.
extern std::vector<GObject*> objectList;
// A hint of how many slots are free; may overcount, never undercounts.
extern std::uint32_t freeSlots;

// Takes ownership of obj, stores it in the lowest free slot (or appends it) and returns its id.
std::uint32_t RegisterObject(GObject* obj);
// The object under id, null for a free slot; asserts id != 0 and throws std::out_of_range past the end.
GObject* GetObjectById(std::uint32_t id);
// Deletes the object under id and frees its slot. Remove it from its cell's list first.
void DestroyObject(std::uint32_t id);
// Deletes every registered object and empties the registry; ids start again at 1.
void DestroyAllObjects();
