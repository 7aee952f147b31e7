// The shades of the rounded face's gradient: one amount per row, for ShiftColor. Portable.
#pragma once

#include <cstdint>

namespace brindlemark {

// The step per row of a gradient that darkens by `depth` over `rows` rows: depth / rows, held
// in single precision as the face computes it. 0 for no rows (a face not sized yet).
float GradientStep(int32_t depth, int32_t rows);

// The amount for row i (1 to rows) of a gradient with that step: -step * i, multiplied in single
// precision and rounded to the nearest whole number, halves to even. For 25 rows of depth 25
// each row i gets -i; for 20 rows row 2 gets -2 (-2.5 rounded to even).
int32_t GradientAmount(float step, int32_t row);

}  // namespace brindlemark
