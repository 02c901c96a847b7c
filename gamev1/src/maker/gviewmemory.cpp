// gviewmemory.cpp -- a map's kept view put into the engine, the camera and the maker's view, and taken back
#include "gviewmemory.h"

#include <cstdint>

#include "gmakerview.h"
#include "gmap.h"

void GViewMemory::Remember(const std::string& path) {
  if (!hge) return;
  mapPath = path;
  kept = GReadViewState(hge, GViewFolder(), mapPath);
}

void GViewMemory::PlaceWindow() const {
  if (mapPath.empty() || !hge->System_GetState(HGE_WINDOWED)) return;
  if (kept.size) {
    hge->System_SetState(HGE_SCREENWIDTH, kept.size->width);
    hge->System_SetState(HGE_SCREENHEIGHT, kept.size->height);
    // Kept on a larger desktop, it opens whole on this one.
    hge->System_SetState(HGE_FITDESKTOP, true);
  }
  if (kept.place) {
    hge->System_SetState(HGE_WINDOWX, kept.place->x);
    hge->System_SetState(HGE_WINDOWY, kept.place->y);
  }
}

// The zoom goes no deeper than this map needs on this screen; the frame's clamp brings the centre inside.
void GViewMemory::ShowView(GMakerView& view, const GMap& map, float* centerX, float* centerY) {
  if (mapPath.empty() || shown || map.GetWidth() == 0 || map.GetHeight() == 0) return;
  shown = true;
  if (kept.center) {
    *centerX = kept.center->x;
    *centerY = kept.center->y;
  }
  if (kept.zoom) {
    const auto screen = [this](hgeIntState side) { return static_cast<std::uint32_t>(hge->System_GetState(side)); };
    view.Zoom().SetLevel(*kept.zoom, GZoom::DeepestLevel(map.GetWidth(), map.GetHeight(), screen(HGE_SCREENWIDTH),
                                                         screen(HGE_SCREENHEIGHT)));
  }
  if (kept.overlay) view.ShowOverlay(*kept.overlay);
}

void GViewMemory::Keep(GMakerView& view, const GMap* map, float centerX, float centerY) {
  if (mapPath.empty()) return;
  if (hge->System_GetState(HGE_WINDOWED)) {
    const int x = hge->System_GetState(HGE_WINDOWX), y = hge->System_GetState(HGE_WINDOWY);
    kept.size = GViewState::Size{hge->System_GetState(HGE_SCREENWIDTH), hge->System_GetState(HGE_SCREENHEIGHT)};
    if (x != HGE_WINDOWPOS_SYSTEM && y != HGE_WINDOWPOS_SYSTEM) kept.place = GViewState::Place{x, y};
  }
  if (map && map->GetWidth() > 0 && map->GetHeight() > 0) {
    kept.center = GViewState::Center{centerX, centerY};
    kept.zoom = view.Zoom().Level();
  }
  kept.overlay = view.OverlayShown();
  std::string error;
  if (!GWriteViewState(kept, GViewFolder(), mapPath, error))
    hge->System_Log("Cannot keep the view of %s: %s", mapPath.c_str(), error.c_str());
}
