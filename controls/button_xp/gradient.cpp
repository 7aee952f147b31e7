#include "controls/button_xp/gradient.h"

#include <cmath>

namespace brindlemark {

float GradientStep(int32_t depth, int32_t rows) {
  if (rows == 0) return 0.0f;
  // The quotient in double, then held as single: what a single-precision variable keeps.
  return static_cast<float>(static_cast<double>(depth) / static_cast<double>(rows));
}

int32_t GradientAmount(float step, int32_t row) {
  // A single-precision product, rounded as the current rounding mode does (to nearest, halves
  // to even).
  const float product = -step * static_cast<float>(row);
  return static_cast<int32_t>(std::lrint(product));
}

}  // namespace brindlemark
