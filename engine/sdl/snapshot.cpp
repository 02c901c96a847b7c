// snapshot.cpp -- saving the frame on screen as a PNG file under a name no file holds yet
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "paths.h"
#include "pngfile.h"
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

// The first name of path's series that nothing (not even a dangling link) holds; false when all are taken.
bool FreeName(const fs::path& path, fs::path& name) {
  std::error_code ec;
  for (int n = 1; n <= kMaxSuffix; ++n) {
    name = Numbered(path, n);
    if (fs::symlink_status(name, ec).type() == fs::file_type::not_found) return true;
  }
  return false;
}

// Saves the picture under the first free name of path's series, making its folders first: the user's
// alone (0700), as the game's other folders; a folder that exists keeps its mode. The file is written
// through the one output-file helper, so only a whole picture ever gets the name.
bool SavePngAsNewFile(SDL_Surface* picture, const std::string& path, std::string& written, std::string& error) {
  constexpr unsigned kFolderMode = 0700;
  const fs::path target(path);
  if (target.has_parent_path() && !MakeDirectories(target.parent_path().string(), kFolderMode)) {
    error = "Cannot make " + target.parent_path().string() + ": " + std::strerror(errno ? errno : ENOTDIR);
    return false;
  }
  fs::path name;
  if (!FreeName(target, name)) {
    error = "Cannot write " + path + ": every numbered name is taken";
    return false;
  }
  if (!pngfile::SavePng(name.string(), picture, error)) {
    error = "Cannot write " + name.string() + ": " + error;
    return false;
  }
  written = name.string();
  return true;
}

}  // namespace

// The frame shown last is kept: drawn again onto the target, it gives back exactly the picture on
// screen, whatever the renderer did with the buffer it presented, and however many frames since were
// the same and not drawn. A full screen that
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
