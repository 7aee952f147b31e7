// Whole numbers as text: the same text as std::to_wstring and printf's "%0*X" (the library's own,
// the reference) at the ends of every type the program formats and around the powers of ten
// and sixteen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "basics/decimal_text.h"
#include "basics/hex_text.h"

namespace brindlemark {
namespace {

// Each value list is built from the type's own limits, so one body covers signed and unsigned
// types of any width.
template <typename Number>
void ExpectLibraryTexts() {
  using Limits = std::numeric_limits<Number>;
  // The cast is needed because arithmetic on a 16-bit type yields int, which a braced list would
  // refuse to narrow.
  std::vector<Number> values{Limits::min(), Limits::max(), 0, 1, static_cast<Number>(Limits::max() - 1)};
  if constexpr (Limits::is_signed) values.insert(values.end(), {-1, static_cast<Number>(Limits::min() + 1)});
  // Stopping at max / 10 keeps power * 10 in range. For int16_t the bound is 3276, so power ends
  // at 1000 and the largest neighbour tried is 10001.
  for (unsigned long long power = 1; power <= static_cast<unsigned long long>(Limits::max()) / 10;
       power *= 10) {
    for (unsigned long long near : {power * 10 - 1, power * 10, power * 10 + 1}) {
      values.push_back(static_cast<Number>(near));
      // Cannot overflow, since near is at most max.
      if constexpr (Limits::is_signed) values.push_back(static_cast<Number>(0 - static_cast<Number>(near)));
    }
  }
  for (Number value : values) {
    EXPECT_EQ(DecimalText(value), std::to_wstring(value)) << std::to_string(value);
  }
}

TEST(DecimalText, GivesTheLibrarysTextForEveryWidth) {
  ExpectLibraryTexts<std::int16_t>();
  ExpectLibraryTexts<int>();
  ExpectLibraryTexts<unsigned long>();
  ExpectLibraryTexts<long long>();
  ExpectLibraryTexts<std::uint64_t>();
  ExpectLibraryTexts<std::size_t>();
}

TEST(DecimalText, HexTextGivesPrintfsUpperCaseDigits) {
  const std::pair<std::uint64_t, int> cases[] = {
      {0, 2}, {0x7F, 2}, {0xFF, 2}, {0x9B, 2}, {0xD800, 4}, {0xFFFF, 4}, {0x2028, 4},
      {0x80000005, 8}, {0x8000000F, 8}, {0xFFFFFF, 8}, {0xFFFFFFFF, 8}, {0xABCDEF, 8},
  };
  for (const auto& [value, digits] : cases) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%0*llX", digits, static_cast<unsigned long long>(value));
    EXPECT_EQ(HexText<std::string>(value, digits), expected);
    EXPECT_EQ(HexText(value, digits), std::wstring(expected, expected + std::string(expected).size()));
    std::snprintf(expected, sizeof expected, "%0*llx", digits, static_cast<unsigned long long>(value));
    EXPECT_EQ(HexText<std::string>(value, digits, HexCase::kLower), expected);
  }
}

// Every byte's two digits read back as the byte, in either case; nothing else is a digit.
TEST(DecimalText, HexDigitsReadBackInEitherCase) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string lower;
    AppendHexByte(lower, static_cast<std::uint8_t>(byte));
    const std::string upper = HexText<std::string>(static_cast<std::uint64_t>(byte), 2);
    for (const std::string& digits : {lower, upper}) {
      EXPECT_EQ(HexDigitValue(digits[0]) * 16 + HexDigitValue(digits[1]), byte) << digits;
    }
  }
  for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'}) EXPECT_EQ(HexDigitValue(c), -1) << c;
}

}  // namespace
}  // namespace brindlemark
