// gplayerinput.h -- what the player does beyond the bound controls: full screen, screenshots, the mouse
#pragma once

#include "gbinding.h"
#include "hge.h"

// Reads the keys and the mouse once per frame update and acts on them.
class GPlayerInput {
 public:
  // The bindings of the controls it tests; the game object hands over those of game.cfg.
  struct Bindings {
    std::int32_t fullScreen = kFullScreenBinding;
    std::int32_t screenshot = kScreenshotBinding;
    std::int32_t wheelZoom = kWheelZoomBinding;
  };

  // Alt+Enter or F11 switches between the window and full screen; PrintScreen saves a screenshot. A
  // drag with the left button moves the camera centre (in cells, each cellPixels on screen) so that
  // the map point under the cursor stays under it; each notch of the wheel scrolls one cell up or
  // down, or left or right with Shift (with Ctrl the wheel zooms instead, elsewhere), and each notch
  // the wheel is tilted one cell left or right. Runs before the centre is clamped.
  void Update(HGE* hge, float cellPixels, float* centerX, float* centerY);
  void SetBindings(const Bindings& given) { bindings = given; }

 private:
  void Drag(HGE* hge, float cellPixels, float* centerX, float* centerY);

  Bindings bindings;
  bool dragging = false;
  float lastX = 0.0f;
  float lastY = 0.0f;
};
