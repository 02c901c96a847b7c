// pngfile.cpp -- PNG and JPEG writing through SDL2_image, streamed into an output file
#include "pngfile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace pngfile {
namespace {

// What the encoder's stream writes to, and the first write error, which SDL would only report as a
// failed write.
struct Sink {
  delvora::OutputFile* output = nullptr;
  std::string error;
};

// SDL's write callback reports how many items were written, not bytes, so a complete write returns
// count and a failed one 0. Once sink.error is set, later calls are refused, which keeps the first
// reason from being overwritten.
size_t SDLCALL WriteToSink(SDL_RWops* stream, const void* data, size_t size, size_t count) {
  Sink& sink = *static_cast<Sink*>(stream->hidden.unknown.data1);
  if (!sink.error.empty()) return 0;
  return sink.output->Write(data, size * count, sink.error) ? count : 0;
}

// A negative size tells SDL that the length is unknown.
Sint64 SDLCALL NoSize(SDL_RWops*) { return -1; }
Sint64 SDLCALL NoSeek(SDL_RWops*, Sint64, int) { return SDL_SetError("a picture output is written in order"); }
size_t SDLCALL NoRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
// Frees only the stream itself: the Sink lives in WritePicture's frame, and the output stays open
// for its caller to commit or discard.
int SDLCALL CloseSink(SDL_RWops* stream) {
  SDL_FreeRW(stream);
  return 0;
}

constexpr int kJpegQuality = 90;

int Encode(SDL_Surface* surface, SDL_RWops* stream, Format format) {
  // The 0 keeps the encoder from closing the stream, so WritePicture closes it exactly once,
  // whether encoding worked or not.
  return format == Format::kJpeg ? IMG_SaveJPG_RW(surface, stream, 0, kJpegQuality) : IMG_SavePNG_RW(surface, stream, 0);
}

// Encodes surface into output through a stream that hands every byte to it.
bool WritePicture(delvora::OutputFile& output, SDL_Surface* surface, Format format, std::string& error) {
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
  const int status = Encode(surface, stream, format);
  SDL_RWclose(stream);
  // A recorded write error fails the picture even when the encoder returns 0.
  if (status == 0 && sink.error.empty()) return true;
  error = sink.error.empty() ? SDL_GetError() : sink.error;
  return false;
}

}  // namespace

std::optional<Format> FormatOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "shot.JPG" gives ".jpg" and so JPEG. A name that is only a leading dot and letters, such as
  // ".jpg", has no extension here and gets PNG.
  if (extension.empty() || extension == ".png") return Format::kPng;
  if (extension == ".jpg" || extension == ".jpeg") return Format::kJpeg;
  return std::nullopt;
}

bool WritePng(delvora::OutputFile& output, SDL_Surface* surface, std::string& error) {
  return WritePicture(output, surface, Format::kPng, error);
}

bool SavePng(const std::string& path, SDL_Surface* surface, std::string& error) {
  delvora::OutputFile output;
  // A failed step skips Commit, and the destructor of output then discards the temporary.
  return output.Open(path, error) && WritePng(output, surface, error) && output.Commit(error);
}

bool SaveRgba(const std::string& path, const std::uint8_t* rgba, int width, int height, std::string& error,
              Format format) {
  // The surface borrows the caller's pixels without copying them, so rgba must stay valid until
  // SDL_FreeSurface, which leaves them alone. Rows are packed without padding: a width of 640
  // makes a pitch of 2560 bytes.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  delvora::OutputFile output;
  const bool saved = output.Open(path, error) && WritePicture(output, surface, format, error) && output.Commit(error);
  SDL_FreeSurface(surface);
  return saved;
}

}  // namespace pngfile
