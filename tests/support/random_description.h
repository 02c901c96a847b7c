// random_description.h -- random map descriptions for checking one compile against another
#pragma once

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

// Random polylines of every direction, crossing one another, on a small grid; some end in an error. Now
// and then a point is moved off the grid or off the two-columns-per-row slope.
inline std::string randomDescription(unsigned seed) {
  std::mt19937 random(seed);
  auto below = [&](unsigned n) { return unsigned(random() % n); };
  const int width = 8 + int(below(120)), height = 4 + int(below(92));
  std::ostringstream description;
  description << width << ' ' << height << '\n';
  for (unsigned line = 0, lines = 2 + below(12); line < lines; ++line) {
    int x = int(below(unsigned(width))), y = int(below(unsigned(height)));
    description << x << ' ' << y;
    for (unsigned point = 0, points = 1 + below(6); point < points; ++point) {
      int kind = int(below(7)), n = 1 + int(below(40));  // 0 to 2 horizontal, 3 to 5 vertical, 6 diagonal
      int sx = below(2) ? 1 : -1, sy = below(2) ? 1 : -1;
      if (kind <= 2) x = std::clamp(x + sx * n, 0, width - 1);
      if (kind >= 3 && kind <= 5) y = std::clamp(y + sy * n, 0, height - 1);
      if (kind == 6) {
        n = std::min({n, sx > 0 ? (width - 1 - x) / 2 : x / 2, sy > 0 ? height - 1 - y : y});
        x += 2 * sx * n;
        y += sy * n;
      }
      if (below(150) == 0) x += 1 + int(below(3));  // a wrong direction, or a point off the right side
      if (below(150) == 0) y = height + int(below(3));
      description << ' ' << x << ' ' << y;
    }
    description << '\n';
  }
  return description.str();
}
