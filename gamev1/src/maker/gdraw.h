// gdraw.h -- untextured shapes for the maker's view: filled rectangles, frames, lines
#pragma once

#include <cstdint>

#include "hge.h"

// A rectangle in one colour.
void GFillRect(HGE* hge, float left, float top, float right, float bottom, std::uint32_t color);
// The outline of a rectangle, width pixels thick, inside its edges.
void GDrawFrame(HGE* hge, float left, float top, float right, float bottom, float width, std::uint32_t color);
// A straight line width pixels thick from (x1, y1) to (x2, y2).
void GDrawLine(HGE* hge, float x1, float y1, float x2, float y2, float width, std::uint32_t color);
