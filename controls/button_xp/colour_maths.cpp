/*
 * Splits, shades and packs colours whose red sits in the low byte; shading and packing hold each
 * part to 0..255 first, so no part carries into its neighbour.
 */
#include "controls/button_xp/colour_maths.h"

#include <algorithm>
#include <cmath>

namespace brindlemark {
namespace {

uint32_t Part(double value) {
  if (!(value > 0.0)) return 0;  // negative, zero, or not a number
  // Capped before the cast, because converting a double too large for uint32_t is undefined.
  return static_cast<uint32_t>(std::min(std::nearbyint(value), 255.0));
}

int64_t Clamp255(int64_t value) { return std::clamp<int64_t>(value, 0, 255); }

}  // namespace

RGBParts SplitRGB(uint32_t colour) {
  const double c = static_cast<double>(static_cast<int32_t>(colour));
  RGBParts parts;
  parts.blue = std::trunc(c / 256.0 / 256.0);
  parts.green = std::trunc((c - parts.blue * 65536.0) / 256.0);
  parts.red = std::trunc(c - parts.blue * 65536.0 - parts.green * 256.0);
  return parts;
}

uint32_t ShiftColor(uint32_t colour, int32_t amount) {
  const int32_t c = static_cast<int32_t>(colour);
  // 64 bits, so that no amount can overflow before the parts are held to 0..255.
  int64_t red = c & 0xFF;
  int64_t green = (c / 256) % 256;
  int64_t blue = (c / 65536) % 256;
  red += amount;
  green += amount;
  // Blue moves in proportion to itself: 96 with amount 40 gains 96 * 40 / 192 = 20, and a blue of
  // 0 stays 0.
  blue += blue * amount / 192;
  return static_cast<uint32_t>(Clamp255(red) + 256 * Clamp255(green) + 65536 * Clamp255(blue));
}

uint32_t ComposeRGB(double red, double green, double blue) {
  return Part(red) + 256u * Part(green) + 65536u * Part(blue);
}

}  // namespace brindlemark
