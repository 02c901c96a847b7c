// gobject.cpp -- the object registry: ids are indexes into objectList, free slots reused lowest first
#define G_ASSERT_FILE "gamev1/src/gobject"

#include "gobject.h"

#include <cstddef>

#include "gassert.h"

std::vector<GObject*> objectList;
std::uint32_t freeSlots = 0;

namespace {

// Fills the lowest free slot with obj and returns its index, or 0 when no slot is free.
std::uint32_t FillFreeSlot(GObject* obj) {
  for (std::size_t i = 1; i < objectList.size(); ++i) {
    if (objectList[i] == nullptr) {
      objectList[i] = obj;
      --freeSlots;
      return static_cast<std::uint32_t>(i);
    }
  }
  return 0;
}

}  // namespace

std::uint32_t RegisterObject(GObject* obj) {
  if (objectList.empty()) objectList.push_back(nullptr);
  if (freeSlots != 0) {
    const std::uint32_t id = FillFreeSlot(obj);
    if (id != 0) return obj->selfId = id;
    G_ASSERT(0 && "No free slots in objectList");
    freeSlots = 0;
  }
  objectList.push_back(obj);
  return obj->selfId = static_cast<std::uint32_t>(objectList.size() - 1);
}

GObject* GetObjectById(std::uint32_t id) {
  G_ASSERT(id);
  return objectList.at(id);
}

void DestroyObject(std::uint32_t id) {
  G_ASSERT(id);
  GObject* obj = GetObjectById(id);
  G_ASSERT(obj != NULL);
  G_ASSERT(obj->selfId == id);
  delete obj;
  objectList[id] = nullptr;
  ++freeSlots;
}

void DestroyAllObjects() {
  for (GObject* obj : objectList) delete obj;
  objectList.clear();
  freeSlots = 0;
}
