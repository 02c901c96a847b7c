// gplayerinput.cpp -- full screen and screenshot keys, and what a drag or a wheel notch does to the camera
#include "gplayerinput.h"

#include "gmap.h"
#include "gscreenshot.h"

namespace {

// A notch away from the player scrolls up, or left with Shift; a tilt to the right scrolls right. While
// the wheel zooms, its notches are the zoom's.
void Wheel(HGE* hge, std::int32_t wheelZoom, float* centerX, float* centerY) {
  const int notches = hge->Input_GetMouseWheel();
  if (notches != 0 && !GBindingHeld(hge, wheelZoom)) {
    float* axis = hge->Input_GetKeyState(HGEK_SHIFT) ? centerX : centerY;
    *axis -= static_cast<float>(notches);
  }
  *centerX += static_cast<float>(hge->Input_GetMouseWheelX());
}

}  // namespace

void GPlayerInput::Update(HGE* hge, float cellPixels, float* centerX, float* centerY) {
  if (GBindingPressed(hge, bindings.fullScreen)) hge->System_SetState(HGE_WINDOWED, !hge->System_GetState(HGE_WINDOWED));
  if (GBindingPressed(hge, bindings.screenshot)) GTakeScreenshot(hge);
  Drag(hge, cellPixels, centerX, centerY);
  Wheel(hge, bindings.wheelZoom, centerX, centerY);
}

// The centre moves against the cursor, a cell per cellPixels pixels. A press starts a drag afresh at
// the place of the press, also when the button was let go and pressed again within one frame: the
// cursor's jump between the two is no drag, but its move after the press in the same frame is.
void GPlayerInput::Drag(HGE* hge, float cellPixels, float* centerX, float* centerY) {
  float x = 0.0f, y = 0.0f;
  hge->Input_GetMousePos(&x, &y);
  const bool held = hge->Input_GetKeyState(HGEK_LBUTTON);
  if (held && hge->Input_KeyDown(HGEK_LBUTTON)) {
    hge->Input_GetMousePressPos(&lastX, &lastY);
    dragging = true;
  }
  if (held && dragging) {
    *centerX -= (x - lastX) / cellPixels;
    *centerY -= (y - lastY) / cellPixels;
  }
  dragging = held;
  lastX = x;
  lastY = y;
}

