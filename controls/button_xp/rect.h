// A rectangle in pixels of the control's surface, in the Windows form: left and top inside,
// right and bottom just outside the area. Portable.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace brindlemark {

struct RectI {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const RectI&, const RectI&) = default;
};

// The rectangle with `d` added to all four sides (the pressed shift, the hover lift), each side
// held to the 32-bit limits instead of overflowing.
inline RectI ShiftedBy(const RectI& r, int32_t d) {
  const auto side = [d](int32_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + d,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  };
  return RectI{side(r.left), side(r.top), side(r.right), side(r.bottom)};
}

// A single-precision size from the container as whole pixels: nearest, halves to even.
inline int32_t RoundHalfEven(float value) { return static_cast<int32_t>(std::lrint(value)); }

}  // namespace brindlemark
