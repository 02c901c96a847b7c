// gobject.cpp -- the object registry: ids are indexes into objectList, free slots reused lowest first
#define G_ASSERT_FILE "gamev1/src/gobject"

#include "gobject.h"

#include <algorithm>
#include <cstddef>
#include <functional>

#include "gassert.h"

std::vector<GObject*> objectList;
std::uint32_t freeSlots = 0;

namespace {

// The slots DestroyObject freed, lowest on top: registering takes the lowest free slot without a scan.
// An entry is only a candidate: a slot filled or left behind by DestroyAllObjects since is passed over.
std::vector<std::uint32_t> freedSlots;

std::uint32_t TakeFreedSlot() {
  while (!freedSlots.empty()) {
    std::pop_heap(freedSlots.begin(), freedSlots.end(), std::greater<>());
    const std::uint32_t id = freedSlots.back();
    freedSlots.pop_back();
    if (id != 0 && id < objectList.size() && objectList[id] == nullptr) return id;
  }
  return 0;
}

// The lowest null slot from 1 up, 0 when there is none: for free slots the registry did not make itself.
std::uint32_t ScanForFreeSlot() {
  for (std::size_t i = 1; i < objectList.size(); ++i)
    if (objectList[i] == nullptr) return static_cast<std::uint32_t>(i);
  return 0;
}

}  // namespace

std::uint32_t RegisterObject(GObject* obj) {
  if (objectList.empty()) objectList.push_back(nullptr);
  if (freeSlots != 0) {
    std::uint32_t id = TakeFreedSlot();
    if (id == 0) id = ScanForFreeSlot();
    if (id != 0) {
      objectList[id] = obj;
      --freeSlots;
      return obj->selfId = id;
    }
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
  freedSlots.push_back(id);
  std::push_heap(freedSlots.begin(), freedSlots.end(), std::greater<>());
}

void DestroyAllObjects() {
  for (GObject* obj : objectList) delete obj;
  objectList.clear();
  freeSlots = 0;
  freedSlots.clear();
}
