// hgerect.h -- axis-aligned rectangle: bounding boxes and point and overlap tests
#pragma once

// A rectangle from (x1, y1), its smallest corner, to (x2, y2), its largest. A clean rectangle holds no
// point yet: the next Encapsulate sets all four edges. A default-made rectangle starts clean.
class hgeRect {
 public:
  float x1 = 0.0f, y1 = 0.0f;
  float x2 = 0.0f, y2 = 0.0f;
  bool clean = true;

  hgeRect() = default;
  hgeRect(float left, float top, float right, float bottom)
      : x1(left), y1(top), x2(right), y2(bottom), clean(false) {}

  // Empties the rectangle; the edges keep their values until the next Encapsulate.
  void Clear() { clean = true; }
  // Widens the rectangle to take in (x, y); on a clean rectangle the point becomes the rectangle.
  void Encapsulate(float x, float y);
  // True when x1 <= x < x2 and y1 <= y < y2: left and top edges are inside, right and bottom are not.
  bool TestPoint(float x, float y) const;
  // True when the two rectangles overlap with a positive area; sharing an edge is not enough.
  bool Intersect(const hgeRect* rect) const;
};
