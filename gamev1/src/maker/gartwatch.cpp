// gartwatch.cpp -- reloading the atlas and the font when their files are saved
#include "gartwatch.h"

#include <filesystem>

#include "gmap.h"
#include "hgefont.h"
#include "hgefontfile.h"
#include "program_dir.h"

namespace {

// The picture files a font description names.
class BitmapNames final : public hgeFontFileVisitor {
 public:
  bool Texture(const char* path) override {
    names.emplace_back(path);
    return true;
  }
  void Glyph(const hgeFontGlyph&) override {}
  std::vector<std::string> names;
};

}  // namespace

// Only a file on disk is watched: one the engine serves otherwise (or that was missing at start) is not
// being painted. A name met again is the same file, watched once.
void GArtWatch::Watch(Piece& piece, const std::string& name) {
  const std::string path = delvora::ProgramPath(name);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) || !piece.paths.insert(path).second) return;
  piece.watches.push_back(std::make_unique<GFileWatch>(path));
}

bool GArtWatch::Piece::Due(float dt, float heldOpenQuiet) {
  bool written = false, writing = false;
  for (const auto& watch : watches) {
    const GFileWatch::Changes changes = watch->Take();
    written = written || changes.written;
    writing = writing || changes.writing;
  }
  if (written) {
    writerActive = false;
    return true;
  }
  if (writing) {
    writerActive = true;
    quietFor = 0.0f;
  } else if (writerActive && (quietFor += dt) >= heldOpenQuiet) {
    writerActive = false;
    return true;
  }
  return false;
}

GArtWatch::GArtWatch(HGE* hge, const std::string& atlas, const std::string& font) : hge(hge), fontName(font) {
  Watch(atlasPiece, atlas);
  WatchFont();
}

// The description, and each picture it names as the font would load it.
void GArtWatch::WatchFont() {
  fontPiece.watches.clear();
  fontPiece.paths.clear();
  Watch(fontPiece, fontName);
  std::uint32_t size = 0;
  void* text = hge->Resource_Load(fontName.c_str(), &size);
  if (!text) return;
  BitmapNames bitmaps;
  hgeReadFontFile(fontName.c_str(), static_cast<const char*>(text), size, bitmaps);
  hge->Resource_Free(text);
  // The description's own watch and one a picture.
  for (const std::string& name : bitmaps.names) {
    if (fontPiece.paths.size() > kMostFontPictures) {
      hge->System_Log("Font %s names more than %zu pictures; only the first %zu are watched", fontName.c_str(),
                      kMostFontPictures, kMostFontPictures);
      break;
    }
    Watch(fontPiece, name);
  }
}

void GArtWatch::Update(float dt, GMap& map, hgeFont*& font) {
  if (atlasPiece.Due(dt, heldOpenQuiet)) {
    ++reloads;
    atlasPiece.error.clear();
    if (!map.ReloadTexture(atlasPiece.error)) hge->System_Log("%s; the atlas in use stays", atlasPiece.error.c_str());
  }
  if (fontPiece.Due(dt, heldOpenQuiet)) {
    ++reloads;
    ReloadFont(font);
  }
}

// A font that loads no picture draws no text: the one in use stays.
void GArtWatch::ReloadFont(hgeFont*& font) {
  auto fresh = std::make_unique<hgeFont>(fontName.c_str());
  if (fresh->GetTexture() == 0) {
    fontPiece.error = "Cannot load font " + fontName + ": see game.log; the font in use stays";
    return;
  }
  fontPiece.error.clear();
  delete font;
  font = fresh.release();
  WatchFont();
}

std::string GArtWatch::Error() const {
  if (atlasPiece.error.empty()) return fontPiece.error;
  return fontPiece.error.empty() ? atlasPiece.error : atlasPiece.error + "; " + fontPiece.error;
}
