// offscreen.cpp -- choosing offscreen drawing, and reading or saving the frame drawn last
#include <cstring>
#include <string>

#include "hge_sdl.h"
#include "pngfile.h"
#include "sdl_engine.h"

namespace delvora {
namespace {

// The offscreen surface of the engine, or null.
SDL_Surface* OffscreenFrame() {
  SdlEngine* engine = SdlEngine::Current();
  return engine ? engine->OffscreenSurface() : nullptr;
}

}  // namespace
}  // namespace delvora

void hgeSdl_UseOffscreen(bool offscreen) { delvora::ChooseOffscreen(offscreen); }

bool hgeSdl_FramePixels(std::vector<std::uint32_t>& pixels, int& width, int& height) {
  SDL_Surface* frame = delvora::OffscreenFrame();
  if (!frame || SDL_LockSurface(frame) != 0) return false;
  width = frame->w;
  height = frame->h;
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::memcpy(&pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)],
                static_cast<const char*>(frame->pixels) + static_cast<std::ptrdiff_t>(y) * frame->pitch,
                static_cast<std::size_t>(width) * sizeof(std::uint32_t));
  }
  SDL_UnlockSurface(frame);
  return true;
}

unsigned long hgeSdl_FramesDrawn() {
  delvora::SdlEngine* engine = delvora::SdlEngine::Current();
  return engine ? engine->FramesDrawn() : 0;
}

bool hgeSdl_SaveFrame(const char* pngFile) {
  delvora::SdlEngine* engine = delvora::SdlEngine::Current();
  SDL_Surface* frame = delvora::OffscreenFrame();
  if (!frame || !pngFile || !*pngFile) {
    if (engine) engine->SetError("hgeSdl_SaveFrame: no offscreen frame or no file name");
    return false;
  }
  // Through the one output-file helper: a failed save leaves no half-written picture under the name.
  std::string error;
  if (!pngfile::SavePng(pngFile, frame, error)) {
    engine->SetError(std::string("Cannot write ") + pngFile + ": " + error);
    return false;
  }
  return true;
}
