// A rectangle in pixels of the control's surface, in the Windows form: left and top inside,
// right and bottom just outside the area. Portable.
#pragma once

#include <cmath>
#include <cstdint>

namespace brindlemark {

struct RectI {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const RectI&, const RectI&) = default;
};

// A single-precision size from the container as whole pixels: nearest, halves to even.
inline int32_t RoundHalfEven(float value) { return static_cast<int32_t>(std::lrint(value)); }

}  // namespace brindlemark
