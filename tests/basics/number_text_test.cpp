// Floats and doubles as text and back: the same texts and values as std::to_chars and
// std::from_chars (the library's own, used here as the reference), for chosen and random values.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "basics/number_text.h"

namespace brindlemark {
namespace {

template <typename Float>
std::string LibraryText(Float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

template <typename Float>
std::string LibraryText(Float value, std::chars_format format, int precision) {
  char buffer[1200];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return std::string(buffer, result.ptr);
}

// What the library reads from the whole text: a value, or none when it stops early or fails.
template <typename Float>
std::optional<Float> LibraryValue(const std::string& text) {
  Float value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

template <typename Float>
std::optional<Float> OurValue(const std::string& text) {
  if constexpr (std::is_same_v<Float, float>) {
    return FloatFromText(text);
  } else {
    return DoubleFromText(text);
  }
}

// Equal as bit patterns: -0 is not 0.
template <typename Float>
bool Same(std::optional<Float> a, std::optional<Float> b) {
  if (!a || !b) return !a && !b;
  return std::memcmp(&*a, &*b, sizeof(Float)) == 0;
}

// Values where the forms change or the arithmetic runs out: zeros, the ends of the range,
// powers of two and of ten and their neighbours, whole numbers beyond the mantissa.
template <typename Float>
std::vector<Float> ChosenValues() {
  using Limits = std::numeric_limits<Float>;
  std::vector<Float> values = {Limits::denorm_min(), Limits::min(), Limits::max(),
                               Limits::lowest(), Limits::epsilon()};
  for (const double value : {0.0, -0.0, 8.25, 0.5, 1e20, 1.5e-7, 120000.0, 0.1, 1.0 / 3,
                             123456789.0, 16777217.0, 9007199254740993.0}) {
    values.push_back(static_cast<Float>(value));
  }
  for (int power = Limits::min_exponent - Limits::digits; power < Limits::max_exponent; ++power) {
    values.push_back(std::ldexp(Float{1}, power));
  }
  for (int power = Limits::min_exponent10 - 8; power <= Limits::max_exponent10; ++power) {
    const Float ten = static_cast<Float>(std::pow(10.0L, power));
    if (ten == 0 || std::isinf(ten)) continue;
    values.push_back(ten);
    values.push_back(std::nextafter(ten, Float{0}));
    values.push_back(std::nextafter(ten, Limits::infinity()));
  }
  return values;
}

template <typename Float, typename Bits>
std::vector<Float> RandomValues(int count) {
  std::mt19937_64 random(20121);
  std::vector<Float> values;
  while (static_cast<int>(values.size()) < count) {
    const Float value = std::bit_cast<Float>(static_cast<Bits>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

template <typename Float>
void ExpectLibraryTexts(const std::vector<Float>& values) {
  int differences = 0;
  for (const Float value : values) {
    const std::string ours = ShortestText(value);
    if (ours != LibraryText(value) && ++differences <= 10) {
      ADD_FAILURE() << "ShortestText(" << LibraryText(value) << ") gave " << ours;
    }
    if (!Same(OurValue<Float>(ours), std::optional<Float>(value)) && ++differences <= 10) {
      ADD_FAILURE() << ours << " does not read back to its value";
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(ShortestText, WritesWhatTheLibraryWritesAndReadsBack) {
  ExpectLibraryTexts(ChosenValues<float>());
  ExpectLibraryTexts(RandomValues<float, std::uint32_t>(8000));
  ExpectLibraryTexts(ChosenValues<double>());
  ExpectLibraryTexts(RandomValues<double, std::uint64_t>(800));
}

TEST(ShortestText, ValuesThatAreNoNumber) {
  EXPECT_EQ(ShortestText(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(ShortestText(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(ShortestText(std::numeric_limits<float>::quiet_NaN()), "nan");
  EXPECT_EQ(ShortestText(-std::numeric_limits<double>::quiet_NaN()), "-nan");
}

// Texts at every precision in both forms, and the exact halfway points between neighbouring
// floats (which must round to the even one), read as the library reads them.
TEST(FloatFromText, ReadsWhatTheLibraryReads) {
  std::vector<std::string> texts;
  std::vector<float> values = ChosenValues<float>();
  const std::vector<float> random = RandomValues<float, std::uint32_t>(1500);
  values.insert(values.end(), random.begin(), random.end());
  for (const float value : values) {
    for (int precision = 0; precision < 10; ++precision) {
      texts.push_back(LibraryText(value, std::chars_format::scientific, precision));
    }
    texts.push_back(LibraryText(value, std::chars_format::fixed, 3));
    if (value != 0 && std::isfinite(std::nextafter(value, std::numeric_limits<float>::infinity()))) {
      const double halfway =
          (double{value} + double{std::nextafter(value, std::numeric_limits<float>::infinity())}) / 2;
      texts.push_back(LibraryText(halfway, std::chars_format::scientific, 120));  // exact
    }
  }
  // Long texts, leading and trailing zeros, out of range, rounding to zero.
  texts.insert(texts.end(), {"0.000000000000000000000000000000000000000000001401298464324817",
                             "00012.5000e-1", "-0", "0e999999", "1e39", "3.4028236e38",
                             "-3.4028235e38", "7.0064923e-46", "7.0064924e-46", "1e-50",
                             "1" + std::string(900, '0') + "e-900", "0." + std::string(400, '0') + "5e400"});
  int differences = 0;
  for (const std::string& text : texts) {
    if (!Same(FloatFromText(text), LibraryValue<float>(text)) && ++differences <= 10) {
      ADD_FAILURE() << "FloatFromText(\"" << text << "\") differs from the library";
    }
  }
  EXPECT_EQ(differences, 0);
}

// Not a number as a whole: the library stops early or fails; "inf" and "nan" are no values here.
TEST(FloatFromText, RefusesWhatIsNotADecimalNumber) {
  for (const char* text : {"", "-", ".", "-.", "+1", "1e", "1e+", "1e-", "e5", ".e5", "1.5.2", "1e5.0",
                           "--1", "1 ", " 1", "0x10", "1,5", "inf", "-inf", "nan", "infinity"}) {
    EXPECT_FALSE(FloatFromText(text).has_value()) << '"' << text << '"';
  }
  EXPECT_EQ(FloatFromText("1."), 1.0f);
  EXPECT_EQ(FloatFromText("-.5"), -0.5f);
  EXPECT_EQ(FloatFromText("1E+2"), 100.0f);
}

}  // namespace
}  // namespace brindlemark
