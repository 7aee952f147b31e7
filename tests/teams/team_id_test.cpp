#include <gtest/gtest.h>

#include "teams/team_catalogue.h"
#include "teams/team_id.h"
#include "tests/portable/test_files.h"

namespace brindlemark {
namespace {

// Shown as plain decimal, "-" for negatives, no padding.
TEST(TeamIdToText, PlainDecimal) {
  EXPECT_EQ(TeamIdToText(100), L"100");
  EXPECT_EQ(TeamIdToText(-1), L"-1");
  EXPECT_EQ(TeamIdToText(0), L"0");
  EXPECT_EQ(TeamIdToText(-32768), L"-32768");
  EXPECT_EQ(TeamIdToText(32767), L"32767");
}

struct FromTextCase {
  const wchar_t* text;
  wchar_t separator;
  int expected;  // the value, when no failure is expected
  bool fails;
  TeamIdTextFailure failure;
};

constexpr auto kMismatch = TeamIdTextFailure::TypeMismatch;
constexpr auto kOverflow = TeamIdTextFailure::Overflow;

// Blanks around, a sign, the locale's decimal separator, halves to even; the two failure kinds.
TEST(TeamIdFromText, CasesTable) {
  const FromTextCase cases[] = {
      {L"1254", L'.', 1254, false, kMismatch},
      {L" 1254 ", L'.', 1254, false, kMismatch},
      {L"\t-7\t", L'.', -7, false, kMismatch},
      {L"+12", L'.', 12, false, kMismatch},
      {L"-32768", L'.', -32768, false, kMismatch},
      {L"32767", L'.', 32767, false, kMismatch},
      {L"0100", L'.', 100, false, kMismatch},
      {L"-0", L'.', 0, false, kMismatch},
      {L"100.5", L'.', 100, false, kMismatch},
      {L"101.5", L'.', 102, false, kMismatch},
      {L"100.50001", L'.', 101, false, kMismatch},
      {L"100.4999999999999999999", L'.', 100, false, kMismatch},
      {L"-100.5", L'.', -100, false, kMismatch},
      {L"-101.5", L'.', -102, false, kMismatch},
      {L".5", L'.', 0, false, kMismatch},
      {L"1.5", L'.', 2, false, kMismatch},
      {L"7.", L'.', 7, false, kMismatch},
      {L"32767.4", L'.', 32767, false, kMismatch},
      {L"-32768.5", L'.', -32768, false, kMismatch},
      {L"100,5", L',', 100, false, kMismatch},  // a locale with a decimal comma
      // A decimal symbol that is a digit, a sign or white space is not used: "." is.
      {L"100", L'0', 100, false, kMismatch},
      {L"100.5", L'0', 100, false, kMismatch},
      {L"-7", L'-', -7, false, kMismatch},
      {L"+12.5", L'+', 12, false, kMismatch},
      {L" 1254 ", L' ', 1254, false, kMismatch},
      {L"101.5", L'\u00a0', 102, false, kMismatch},
      {L"1\u00a05", L'\u00a0', 0, true, kMismatch},
      {L"3.5", L'\0', 4, false, kMismatch},
      {L"", L'.', 0, true, kMismatch},
      {L"   ", L'.', 0, true, kMismatch},
      {L"abc", L'.', 0, true, kMismatch},
      {L"12a", L'.', 0, true, kMismatch},
      {L"1 2", L'.', 0, true, kMismatch},
      {L"+", L'.', 0, true, kMismatch},
      {L"-", L'.', 0, true, kMismatch},
      {L".", L'.', 0, true, kMismatch},
      {L"1.2.3", L'.', 0, true, kMismatch},
      {L"--1", L'.', 0, true, kMismatch},
      {L"1e3", L'.', 0, true, kMismatch},
      {L"0x10", L'.', 0, true, kMismatch},
      {L"100.5", L',', 0, true, kMismatch},  // "." is not the separator of this locale
      {L"1,000", L'.', 0, true, kMismatch},
      {L"40000", L'.', 0, true, kOverflow},
      {L"32768", L'.', 0, true, kOverflow},
      {L"-32769", L'.', 0, true, kOverflow},
      {L"32767.5", L'.', 0, true, kOverflow},
      {L"-32768.6", L'.', 0, true, kOverflow},
      {L"99999999999999999999999999", L'.', 0, true, kOverflow},
  };
  for (const FromTextCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "text [" << test::Narrow(c.text) << "]");
    auto result = TeamIdFromText(c.text, c.separator);
    if (c.fails) {
      ASSERT_FALSE(result.has_value()) << "gave " << *result;
      EXPECT_EQ(result.error(), c.failure);
    } else {
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(*result, c.expected);
    }
  }
}

// The locale's decimal symbol as the editor and the tool both take it: one character is used,
// a symbol of several (",,") is not, and then "101.5" converts and "101,5" does not, in both.
TEST(TeamIdFromText, DecimalSymbolsOfTheLocale) {
  const std::pair<const wchar_t*, wchar_t> symbols[] = {
      {L",", L','}, {L".", L'.'}, {L",,", L'.'}, {L"", L'.'}, {L"\u066b", L'\u066b'}};
  for (const auto& [symbol, separator] : symbols) {
    EXPECT_EQ(DecimalSeparatorFromSymbol(symbol), separator) << test::Narrow(symbol);
  }
  const wchar_t doubled = DecimalSeparatorFromSymbol(L",,");
  EXPECT_EQ(TeamIdFromText(L"101.5", doubled).value(), 102);
  EXPECT_FALSE(TeamIdFromText(L"101,5", doubled));
}

TEST(TeamIdFromText, FailureWords) {
  EXPECT_EQ(DescribeFailure(kMismatch), L"type mismatch");
  EXPECT_EQ(DescribeFailure(kOverflow), L"overflow");
}

// The catalogue's order is the lists' order; lookups are exact and case-sensitive.
TEST(TeamCatalogue, NamesInOrder) {
  auto names = CatalogueNames();
  const wchar_t* expected[] = {L"MANCHESTER UNITED", L"A.C. MILAN", L"S.S.C. NAPOLI",
                               L"FC PORTO",          L"CLUB AMERICA", L"SANTOS",
                               L"INTERNACIONAL",     L"PENAROL"};
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], expected[i]) << i;
}

TEST(TeamCatalogue, Lookups) {
  EXPECT_EQ(TeamIdForName(L"SANTOS"), TeamId{1254});
  EXPECT_EQ(TeamIdForName(L"FC PORTO"), TeamId{192});
  EXPECT_EQ(TeamIdForName(L"PENAROL"), TeamId{1263});
  EXPECT_EQ(TeamIdForName(L"Santos"), std::nullopt);
  EXPECT_EQ(TeamIdForName(L"SANTOS "), std::nullopt);
  EXPECT_EQ(TeamIdForName(L""), std::nullopt);

  EXPECT_EQ(TeamNameForText(L"327"), std::optional<std::wstring_view>(L"S.S.C. NAPOLI"));
  EXPECT_EQ(TeamNameForText(L"100"), std::optional<std::wstring_view>(L"MANCHESTER UNITED"));
  EXPECT_EQ(TeamNameForText(L"1263"), std::optional<std::wstring_view>(L"PENAROL"));
  EXPECT_EQ(TeamNameForText(L"999"), std::nullopt);
  EXPECT_EQ(TeamNameForText(L"0100"), std::nullopt);
  EXPECT_EQ(TeamNameForText(L" 100"), std::nullopt);
  EXPECT_EQ(TeamNameForText(L"100 "), std::nullopt);
}

// A name typed into a list's field: blanks around it and the case of its letters do not count;
// anything else in it does.
TEST(TeamCatalogue, TypedNames) {
  EXPECT_EQ(TeamIdForTypedName(L"FC PORTO"), TeamId{192});
  EXPECT_EQ(TeamIdForTypedName(L" \tfc porto  "), TeamId{192});
  EXPECT_EQ(TeamIdForTypedName(L"a.c. Milan"), TeamId{121});
  EXPECT_EQ(TeamIdForTypedName(L"FC  PORTO"), std::nullopt);
  EXPECT_EQ(TeamIdForTypedName(L"FC PORT"), std::nullopt);
  EXPECT_EQ(TeamIdForTypedName(L"192"), std::nullopt);
  EXPECT_EQ(TeamIdForTypedName(L"  "), std::nullopt);
}

}  // namespace
}  // namespace brindlemark
