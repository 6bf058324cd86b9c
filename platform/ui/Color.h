#pragma once

namespace ui {

// An RGBA colour with components from 0 to 1.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;  // a default colour is clear

  static Color rgba(double r, double g, double b, double a = 1.0) { return {r, g, b, a}; }
  // Components from 0 to 255, alpha from 0 to 1.
  static Color rgb255(int r, int g, int b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
  static Color white(double w, double a = 1.0) { return {w, w, w, a}; }
  static Color clearColor() { return {0, 0, 0, 0}; }
  static Color whiteColor() { return {1, 1, 1, 1}; }
  static Color blackColor() { return {0, 0, 0, 1}; }
  static Color redColor() { return {1, 0, 0, 1}; }
  static Color greenColor() { return {0, 1, 0, 1}; }
  static Color blueColor() { return {0, 0, 1, 1}; }
  static Color grayColor() { return {0.5, 0.5, 0.5, 1}; }
  static Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
  static Color darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
  static Color orangeColor() { return {1, 0.5, 0, 1}; }
  // The toolkit's default tint (the blue of system buttons and switches).
  static Color systemTint() { return rgb255(0, 122, 255); }

  Color withAlpha(double a) const { return {red, green, blue, a}; }
  bool isClear() const { return alpha <= 0; }
  bool operator==(const Color&) const = default;
};

}  // namespace ui
