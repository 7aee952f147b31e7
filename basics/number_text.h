// Floating-point numbers as decimal text and back, exactly, in the forms std::to_chars and
// std::from_chars use, without their tables (about 200 KB in a static Windows program): a small
// big-number routine that is slow next to theirs and plenty fast for a few numbers at a time.
// Portable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindlemark {

// The shortest text that reads back to exactly `value`, as std::to_chars(first, last, value)
// writes it: the fewest significant digits, the ones nearest the value (halves to even), in
// plain or in exponent form, whichever is shorter (plain on a tie): "0.5", "8.25", "120000",
// "1e+20", "1.5e-07", "-0"; "inf", "-inf", "nan", "-nan" for the values that are no number.
std::string ShortestText(float value);
std::string ShortestText(double value);

// The nearest float to a decimal text (halves to even), as std::from_chars with the general
// format reads it: an optional "-", digits with an optional "." (at least one digit), an
// optional exponent "e" or "E" with an optional sign and digits. Empty when the text is not one
// such number as a whole, or when its value overflows or is not zero but rounds to zero.
std::optional<float> FloatFromText(std::string_view text);
std::optional<double> DoubleFromText(std::string_view text);

}  // namespace brindlemark
