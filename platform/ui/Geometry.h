/*
 * Supplies the arithmetic on points, sizes, rectangles and affine transforms. Operations return
 * new values and leave their operands alone, and equality compares fields exactly, with no
 * tolerance. Rectangles take in their left and top edges but not their right and bottom ones, so
 * neighbours sharing an edge do not overlap.
 */
#pragma once

// Plane geometry in points (one point is one pixel of the 375 x 667 window).
// These small value types travel together everywhere, so they share one header.

#include <algorithm>
#include <cmath>

namespace ui {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
  Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
  Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
  // One side of zero or less is enough to count as empty.
  bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  Rect(Point o, Size s) : origin(o), size(s) {}

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  Point center() const { return {midX(), midY()}; }
  bool isEmpty() const { return size.isEmpty(); }

  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  bool intersects(const Rect& o) const {
    return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
  }
  // The origin moves by the full left and top insets even when the size stops at zero: a width of
  // 10 with 8 left and 6 right gives width 0, 8 further right.
  Rect inset(const EdgeInsets& i) const {
    return {origin.x + i.left, origin.y + i.top, std::max(0.0, size.width - i.left - i.right),
            std::max(0.0, size.height - i.top - i.bottom)};
  }
  Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
  bool operator==(const Rect&) const = default;
};

// An affine transform [a b 0; c d 0; tx ty 1], as the phone toolkit's views carry.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Transform identity() { return {}; }
  static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  // With y pointing down, a positive angle turns clockwise on screen: a quarter turn takes (1, 0)
  // to (0, 1).
  static Transform rotation(double radians) {
    return {std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0, 0};
  }
  // An exact comparison, so a rotation by a full turn, whose sine is not quite zero in floating
  // point, does not count.
  bool isIdentity() const { return *this == Transform{}; }
  // This transform followed by `o`.
  Transform concat(const Transform& o) const {
    // Order matters: scaling by 2 and then moving by 10 takes x = 1 to 12, while moving first and
    // then scaling takes it to 22.
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
            tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  bool operator==(const Transform&) const = default;
};

}  // namespace ui
