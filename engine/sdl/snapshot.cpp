// snapshot.cpp -- saving the frame on screen as a PNG file that never replaces another
#include <SDL2/SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "paths.h"
#include "sdl_engine.h"

namespace delvora {

namespace {

namespace fs = std::filesystem;

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

constexpr int kMaxSuffix = 1000;

// The name with "-n" before its extension for n > 1: shot.png, shot-2.png, shot-3.png, ...
fs::path Numbered(const fs::path& path, int n) {
  if (n == 1) return path;
  fs::path numbered = path;
  numbered.replace_filename(path.stem().string() + "-" + std::to_string(n) + path.extension().string());
  return numbered;
}

// Gives the complete file at `from` the first free name of `target`'s series; false with errno set
// when it cannot.
bool LinkToFreeName(const fs::path& from, const fs::path& target, std::string& written) {
  for (int n = 1; n <= kMaxSuffix; ++n) {
    const fs::path name = Numbered(target, n);
#ifdef _WIN32
    // Windows' rename never replaces an existing file.
    const bool done = std::rename(from.string().c_str(), name.string().c_str()) == 0;
#else
    const bool done = ::link(from.c_str(), name.c_str()) == 0;
#endif
    if (done) {
      written = name.string();
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

// Makes a new empty file beside target, under a hidden name no user file has (made exclusively, so
// none is ever taken over), with the permissions a new file gets.
bool CreatePartial(const fs::path& target, std::string& partial) {
  std::string hidden = target.filename().string();
  hidden.insert(hidden.begin(), '.');
  const std::string base = (target.parent_path() / hidden).string();
  for (int attempt = 0; attempt < kMaxSuffix; ++attempt) {
    partial = base + "." + std::to_string(SDL_GetPerformanceCounter() % 1000000007u) + ".part";
#ifdef _WIN32
    FILE* file = std::fopen(partial.c_str(), "wbx");
    if (file) {
      std::fclose(file);
      return true;
    }
#else
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
#endif
    if (errno != EEXIST) return false;
  }
  return false;
}

// Writes the picture beside its final place and links it there only once it is complete, so only a
// whole picture ever gets the name, a failed save leaves nothing behind, and no file is replaced. This one
// function is where every screenshot reaches the disk.
bool SavePngAsNewFile(SDL_Surface* picture, const std::string& path, std::string& written, std::string& error) {
  const fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  if (ec) {
    error = "Cannot make " + target.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::string partial;
  if (!CreatePartial(target, partial)) {
    error = "Cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool saved = IMG_SavePNG(picture, partial.c_str()) == 0;
  if (!saved) error = "Cannot write " + path + ": " + IMG_GetError();
  if (saved && !LinkToFreeName(partial, target, written)) {
    error = "Cannot write " + path + ": " + std::strerror(errno);
    saved = false;
  }
  std::remove(partial.c_str());
  return saved;
}

}  // namespace

// The batch still holds the frame shown last: drawn again onto the target, it gives back exactly the
// picture on screen, whatever the renderer did with the buffer it presented. A full screen that
// scales the drawing area is read whole, borders included.
const char* SdlEngine::System_Snapshot(const char* filename) {
  if (!renderer || !filename || !*filename) {
    errorMessage = renderer ? "System_Snapshot: no file name" : "System_Snapshot: the engine is not initiated";
    return nullptr;
  }
  DrawFrame();
  if (scaled) SDL_RenderSetLogicalSize(renderer, 0, 0);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24), SDL_FreeSurface);
  const bool read = picture && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, picture->pixels,
                                                    picture->pitch) == 0;
  if (scaled) SDL_RenderSetLogicalSize(renderer, states.screenWidth, states.screenHeight);
  if (!read) {
    errorMessage = std::string("Cannot read the screen: ") + SDL_GetError();
    return nullptr;
  }
  std::string error;
  if (!SavePngAsNewFile(picture.get(), ResolvePath(filename), snapshotPath, error)) {
    errorMessage = error;
    return nullptr;
  }
  return snapshotPath.c_str();
}

}  // namespace delvora
