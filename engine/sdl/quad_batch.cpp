// quad_batch.cpp -- turning quads into SDL vertices and drawing them run by run
#include "quad_batch.h"

#include <algorithm>
#include <cstring>

namespace delvora {

namespace {

SDL_Vertex ToSdl(const hgeVertex& v) {
  const std::uint32_t c = v.col;
  return SDL_Vertex{
      SDL_FPoint{v.x, v.y},
      SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c),
                static_cast<Uint8>(c >> 24)},
      SDL_FPoint{v.tx, v.ty}};
}

// Blending onto the target: alpha blending when the quad asks for it, else additive. The texture's
// colour is always multiplied by the vertex colour; SDL has no adding mode for that.
SDL_BlendMode BlendModeOf(int blend) {
  return (blend & BLEND_ALPHABLEND) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
}

}  // namespace

void QuadBatch::Add(const hgeQuad& quad) {
  if (runs.empty() || runs.back().tex != quad.tex || runs.back().blend != quad.blend) {
    runs.push_back(Run{quad.tex, quad.blend, vertices.size(), 0});
  }
  for (const hgeVertex& v : quad.v) vertices.push_back(ToSdl(v));
  ++runs.back().quads;
}

void QuadBatch::Clear() {
  vertices.clear();
  runs.clear();
}

// Vertices compare by their bytes: SDL_Vertex is floats and four colour bytes, without padding.
bool QuadBatch::SameAs(const QuadBatch& other) const {
  static_assert(sizeof(SDL_Vertex) == 5 * sizeof(float), "SDL_Vertex has padding");
  return runs == other.runs && vertices.size() == other.vertices.size() &&
         (vertices.empty() || std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(SDL_Vertex)) == 0);
}

void QuadBatch::PrepareIndices() {
  std::size_t longest = 0;
  for (const Run& run : runs) longest = std::max(longest, run.quads);
  for (std::size_t q = indices.size() / 6; q < longest; ++q) {
    const int first = static_cast<int>(q * 4);
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
}

void QuadBatch::DrawRun(SDL_Renderer* renderer, SDL_Texture* texture, const Run& run) const {
  const SDL_BlendMode mode = BlendModeOf(run.blend);
  if (texture) {
    SDL_SetTextureBlendMode(texture, mode);
  } else {
    SDL_SetRenderDrawBlendMode(renderer, mode);
  }
  SDL_RenderGeometry(renderer, texture, &vertices[run.firstVertex], static_cast<int>(run.quads * 4),
                     indices.data(), static_cast<int>(run.quads * 6));
}

}  // namespace delvora
