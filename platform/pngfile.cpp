// pngfile.cpp -- PNG writing through SDL2_image, streamed into an output file
#include "pngfile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace pngfile {
namespace {

// What the encoder's stream writes to, and the first write error, which SDL would only report as a
// failed write.
struct Sink {
  delvora::OutputFile* output = nullptr;
  std::string error;
};

size_t SDLCALL WriteToSink(SDL_RWops* stream, const void* data, size_t size, size_t count) {
  Sink& sink = *static_cast<Sink*>(stream->hidden.unknown.data1);
  if (!sink.error.empty()) return 0;
  return sink.output->Write(data, size * count, sink.error) ? count : 0;
}

Sint64 SDLCALL NoSize(SDL_RWops*) { return -1; }
Sint64 SDLCALL NoSeek(SDL_RWops*, Sint64, int) { return SDL_SetError("a PNG output is written in order"); }
size_t SDLCALL NoRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
int SDLCALL CloseSink(SDL_RWops* stream) {
  SDL_FreeRW(stream);
  return 0;
}

}  // namespace

bool WritePng(delvora::OutputFile& output, SDL_Surface* surface, std::string& error) {
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) {
    error = SDL_GetError();
    return false;
  }
  Sink sink{&output, {}};
  stream->size = NoSize;
  stream->seek = NoSeek;
  stream->read = NoRead;
  stream->write = WriteToSink;
  stream->close = CloseSink;
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = &sink;
  if (IMG_SavePNG_RW(surface, stream, 1) == 0 && sink.error.empty()) return true;
  error = sink.error.empty() ? SDL_GetError() : sink.error;
  return false;
}

bool SavePng(const std::string& path, SDL_Surface* surface, std::string& error) {
  delvora::OutputFile output;
  return output.Open(path, error) && WritePng(output, surface, error) && output.Commit(error);
}

bool SaveRgba(const std::string& path, const std::uint8_t* rgba, int width, int height, std::string& error) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  const bool saved = SavePng(path, surface, error);
  SDL_FreeSurface(surface);
  return saved;
}

}  // namespace pngfile
