// The rounded face's gradient amounts, row by row.
#include <gtest/gtest.h>

#include <vector>

#include "controls/button_xp/gradient.h"

namespace brindlemark {
namespace {

// -depth / rows * i in single precision, rounded halves to even: the normal look's 25 over 20
// and 25 rows, and the pressed look's 15 over 25 rows (0.6 in single precision).
TEST(Gradient, AmountsRowByRow) {
  struct Case {
    int32_t depth, rows;
    std::vector<int32_t> amounts;  // rows 1, 2, ...
  };
  std::vector<int32_t> minusI;
  for (int32_t i = 1; i <= 25; ++i) minusI.push_back(-i);
  const Case cases[] = {
      {25, 20, {-1, -2, -4, -5, -6, -8, -9, -10, -11, -12, -14, -15, -16, -18, -19, -20, -21,
                -22, -24, -25}},
      {25, 25, minusI},
      {15, 25, {-1, -1, -2, -2, -3}},
      {15, 20, {-1, -2, -2, -3, -4, -4, -5, -6, -7, -8}},  // -1.5 to -2, -4.5 to -4, -7.5 to -8
  };
  for (const Case& c : cases) {
    const float step = GradientStep(c.depth, c.rows);
    for (size_t i = 0; i < c.amounts.size(); ++i) {
      EXPECT_EQ(GradientAmount(step, static_cast<int32_t>(i + 1)), c.amounts[i])
          << c.depth << " over " << c.rows << ", row " << i + 1;
    }
  }
}

}  // namespace
}  // namespace brindlemark
