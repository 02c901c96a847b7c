// gplayerinput.h -- what the player does beyond the bound controls: full screen, screenshots, the mouse
#pragma once

#include "hge.h"

// Reads the keys and the mouse once per frame update and acts on them.
class GPlayerInput {
 public:
  // Alt+Enter or F11 switches between the window and full screen; PrintScreen saves a screenshot. A
  // drag with the left button moves the camera centre (in cells) so that the map point under the
  // cursor stays under it; each notch of the wheel scrolls one cell up or down, or left or right with
  // Shift, and each notch the wheel is tilted one cell left or right. Runs before the centre is clamped.
  void Update(HGE* hge, float* centerX, float* centerY);

 private:
  void Drag(HGE* hge, float* centerX, float* centerY);

  bool dragging = false;
  float lastX = 0.0f;
  float lastY = 0.0f;
};
