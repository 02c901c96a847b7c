// gdungeonatlas.cpp -- the dungeon's pictures in the tile atlas: pieces from code 24 up, objects, and their fallbacks
#include <algorithm>

#include "dungeon/atlas_slots.h"
#include "dungeon/pieces.h"
#include "gcore.h"
#include "gdungeonobject.h"
#include "gmap.h"

namespace {

// An atlas without the objects' pictures shows each object as a square of its colour, half a cell wide.
constexpr std::uint32_t kMarkerColours[dungeon::kObjectKinds] = {
    0xFF30D050,  // start: green
    0xFF3070FF,  // exit: blue
    0xFFFFD020,  // treasure: gold
    0xFFE0E0F0,  // key: silver
    0xFFA06030,  // door: brown
    0xFFFF6010,  // torch: orange
};
constexpr float kMarkerInset = 0.25f;  // of a cell, on each side

void MakeMarker(hgeQuad& quad, std::uint32_t colour) {
  quad = hgeQuad{};
  for (hgeVertex& vertex : quad.v) {
    vertex.col = colour;
    vertex.z = 0.2f;
  }
}

// Draws each dungeon object of one cell's list with its kind's quad, inset on every side.
class ObjectDrawer : public GMapObjectVisitor {
 public:
  ObjectDrawer(HGE* hge, hgeQuad* quads, float left, float top, float right, float bottom)
      : hge(hge), quads(quads), corners{{left, top}, {right, top}, {right, bottom}, {left, bottom}} {}

  void Visit(GMapObject* object) override {
    const auto* dungeonObject = dynamic_cast<const GDungeonObject*>(object);
    if (!dungeonObject) return;
    hgeQuad& quad = quads[static_cast<int>(dungeonObject->Kind())];
    for (int i = 0; i < 4; ++i) {
      quad.v[i].x = corners[i][0];
      quad.v[i].y = corners[i][1];
    }
    hge->Gfx_RenderQuad(&quad);
  }

 private:
  HGE* hge;
  hgeQuad* quads;
  float corners[4][2];
};

}  // namespace

// The classic 24 stay as they are whatever the atlas. A piece whose row the atlas lacks is drawn as
// the classic piece with the same open sides, and the objects as markers unless every one of their
// pictures is there: nothing is ever sampled outside the atlas.
void GMap::UseAtlasOrFallbacks(std::uint32_t width, std::uint32_t height) {
  for (int code = tileCount; code < drawnCodes; ++code) {
    if (dungeon::AtlasHolds(code, width, height)) continue;
    const std::uint8_t classic = dungeon::PieceOf(static_cast<std::uint8_t>(code)).classic;
    tileQuads[code] = tileQuads[classic < tileCount ? classic : 0];
  }
  objectMarkers = !dungeon::AtlasHoldsRun(dungeon::AtlasRun::Objects, width, height);
  if (!objectMarkers) return;
  for (int kind = 0; kind < dungeon::kObjectKinds; ++kind) MakeMarker(objectQuads[kind], kMarkerColours[kind]);
}

const hgeQuad* GMap::GetObjectQuad(dungeon::ObjectKind kind) const {
  return objectQuads ? &objectQuads[static_cast<int>(kind)] : nullptr;
}

void GMap::DrawObjects(std::uint32_t x, std::uint32_t y, float sx, float sy, float size) {
  const float inset = objectMarkers ? size * kMarkerInset : 0.0f;
  ObjectDrawer drawer(GCore::Instance()->GetHGE(), objectQuads.get(), sx + inset, sy + inset, sx + size - inset,
                      sy + size - inset);
  ForEachObject(x, y, drawer);
}
