// quad_batch.h -- a frame's quads, gathered into runs of one texture and blend mode for SDL
#pragma once

#include <SDL_render.h>

#include <cstddef>
#include <vector>

#include "hge.h"

namespace delvora {

class QuadBatch {
 public:
  // Takes a copy of the quad's corners, appending to the current run or starting a new one.
  void Add(const hgeQuad& quad);
  // Draws the runs in order, one SDL_RenderGeometry call each, and keeps them until Clear. textureOf gives
  // the SDL texture of a handle; runs of a handle it does not know (null for a handle other than 0)
  // are skipped.
  template <typename TextureOf>
  void Draw(SDL_Renderer* renderer, TextureOf textureOf) {
    PrepareIndices();
    for (const Run& run : runs) {
      SDL_Texture* texture = run.tex ? textureOf(run.tex) : nullptr;
      if (run.tex == 0 || texture) DrawRun(renderer, texture, run);
    }
  }
  void Clear();
  // Whether other holds the very same runs of the very same vertices, so that it draws the same picture.
  bool SameAs(const QuadBatch& other) const;

 private:
  struct Run {
    HTEXTURE tex = 0;
    int blend = BLEND_DEFAULT;
    std::size_t firstVertex = 0;
    std::size_t quads = 0;
    bool operator==(const Run&) const = default;
  };

  void PrepareIndices();
  void DrawRun(SDL_Renderer* renderer, SDL_Texture* texture, const Run& run) const;

  std::vector<SDL_Vertex> vertices;
  std::vector<Run> runs;
  std::vector<int> indices;  // two triangles per quad, 0-1-2 and 0-2-3, for the longest run so far
};

}  // namespace delvora
