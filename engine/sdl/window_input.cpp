// window_input.cpp -- the SDL engine's events: keys, the mouse, and the window's size and mode
#include "sdl_engine.h"

namespace delvora {

namespace {

// Window events after which the picture on screen may be gone or the wrong size: the next frame is
// drawn even when it is the same as the last.
bool RedrawsWindow(Uint8 event) {
  static constexpr Uint8 kRedrawing[] = {SDL_WINDOWEVENT_SHOWN,     SDL_WINDOWEVENT_EXPOSED,  SDL_WINDOWEVENT_RESIZED,
                                         SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_RESTORED};
  for (Uint8 redrawing : kRedrawing)
    if (event == redrawing) return true;
  return false;
}

}  // namespace

bool DesktopRect(int display, SDL_Rect& rect) {
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(display, &desktop) != 0 || SDL_GetDisplayBounds(display, &rect) != 0) return false;
  rect.w = desktop.w;
  rect.h = desktop.h;
  return true;
}

// Every key that was down at any moment since the last frame reads as held: the keys down now, and
// every key with an event in this poll. A key down when the poll began and let go during it has a
// key-up event, so a modifier released in the same frame as a tapped key still counts.
bool SdlEngine::PumpEvents() {
  if (offscreen) return true;
  pressed.fill(false);
  touched.fill(false);
  wheel = 0;
  wheelX = 0;
  pressedLeft = false;
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event, open);
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  FillKeyTable(state, count, keys);
  HoldMouseButtons(SDL_GetMouseState(nullptr, nullptr), keys);
  AddKeys(touched, keys);
  return open;
}

void SdlEngine::HandleEvent(const SDL_Event& event, bool& open) {
  switch (event.type) {
    case SDL_QUIT:
      open = false;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FollowWindowSize(event.window.data1, event.window.data2);
      if (event.window.event == SDL_WINDOWEVENT_MOVED) FollowWindowPlace(event.window.data1, event.window.data2);
      if (RedrawsWindow(event.window.event)) Redraw();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      Redraw();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HoldKey(event.key.keysym.scancode, touched);
      if (event.type == SDL_KEYDOWN && !event.key.repeat) HoldKey(event.key.keysym.scancode, pressed);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HoldMouseButtons(SDL_BUTTON(event.button.button), touched);
      if (event.type == SDL_MOUSEBUTTONDOWN) HoldMouseButtons(SDL_BUTTON(event.button.button), pressed);
      mouseX = static_cast<float>(event.button.x);
      mouseY = static_cast<float>(event.button.y);
      if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        pressedLeft = true;
        pressX = mouseX;
        pressY = mouseY;
      }
      break;
    case SDL_MOUSEMOTION:
      mouseX = static_cast<float>(event.motion.x);
      mouseY = static_cast<float>(event.motion.y);
      break;
    case SDL_MOUSEWHEEL: {
      const int sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      wheel += sign * event.wheel.y;
      wheelX += sign * event.wheel.x;
      break;
    }
    default:
      break;
  }
}

bool SdlEngine::Input_GetKeyState(int key) {
  return key >= 0 && key < static_cast<int>(keys.size()) && keys[static_cast<std::size_t>(key)];
}

bool SdlEngine::Input_KeyDown(int key) {
  return key >= 0 && key < static_cast<int>(pressed.size()) && pressed[static_cast<std::size_t>(key)];
}

void SdlEngine::Input_GetMousePos(float* x, float* y) {
  if (x) *x = mouseX;
  if (y) *y = mouseY;
}

// SDL follows the pointer's entering and leaving the window through the events already pumped.
bool SdlEngine::Input_IsMouseOver() { return window && SDL_GetMouseFocus() == window; }

void SdlEngine::Input_GetMousePressPos(float* x, float* y) {
  if (x) *x = pressedLeft ? pressX : mouseX;
  if (y) *y = pressedLeft ? pressY : mouseY;
}

// --- Window size and mode ---

void SdlEngine::System_SetState(hgeBoolState state, bool value) {
  const bool wasWindowed = states.windowed;
  EngineBase::System_SetState(state, value);
  if (state == HGE_WINDOWED && window && value != wasWindowed) SwitchWindowMode();
}

void SdlEngine::FollowWindowSize(int width, int height) {
  if (scaled || width < 1 || height < 1) return;
  states.screenWidth = width;
  states.screenHeight = height;
}

// Only a window's own place is kept: while full screen the state holds where the window was last.
void SdlEngine::FollowWindowPlace(int x, int y) {
  if (!states.windowed) return;
  states.windowX = x;
  states.windowY = y;
}

// The window is moved and sized over the desktop as well as marked full screen, so that it covers the
// screen even where no window manager acts on the request; on the way back it gets its last place and
// size. The drawing area follows the window's size events, from the next frame on.
void SdlEngine::SwitchWindowMode() {
  if (!states.windowed) {
    SDL_Rect desktop;
    if (!DesktopRect(SDL_GetWindowDisplayIndex(window), desktop)) {
      errorMessage = SDL_GetError();
      states.windowed = true;
      return;
    }
    SDL_GetWindowPosition(window, &windowedRect.x, &windowedRect.y);
    SDL_GetWindowSize(window, &windowedRect.w, &windowedRect.h);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, desktop.x, desktop.y);
    SDL_SetWindowSize(window, desktop.w, desktop.h);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowResizable(window, states.resizable ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(window, windowedRect.w, windowedRect.h);
    SDL_SetWindowPosition(window, windowedRect.x, windowedRect.y);
  }
  if (scaled) {
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    scaled = false;
  }
  Redraw();
}

}  // namespace delvora
