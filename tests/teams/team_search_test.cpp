#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "teams/team_catalogue.h"
#include "teams/team_search.h"
#include "tests/portable/test_files.h"

namespace brindlemark {
namespace {

using test::Narrow;

std::vector<std::wstring_view> BuiltInNames() {
  const auto names = CatalogueNames();
  return {names.begin(), names.end()};
}

// The name a list highlights for what was typed: the whole name, else the first that starts with
// the text, else the first that contains it; letter case by the team names' own rule, blanks
// around the text ignored; nothing for no text or a text no name holds.
TEST(TeamSearch, FindsTheTeamAsTyped) {
  const std::vector<std::wstring_view> names = {
      L"MANCHESTER UNITED", L"A.C. MILAN",    L"S.S.C. NAPOLI", L"FC PORTO",
      L"CLUB NACIONAL",     L"NACIONAL",      L"SANTOS LAGUNA", L"SANTOS",
      L"\u0426\u0421\u041a\u0410 Moskva",     L"\u00c9VIAN",   L"KAYSER\u0130",
  };
  struct Case {
    const wchar_t* typed;
    std::optional<std::size_t> found;
  } const cases[] = {
      {L"fc p", 3},
      {L"porto", 3},           // contains
      {L"milan", 1},           // contains
      {L"MiLaN", 1},
      {L"nac", 5},             // a later name that starts with it before an earlier that holds it
      {L"santos", 7},          // the whole name before an earlier one that starts with it
      {L"  santos\t", 7},
      {L"santos l", 6},
      {L"s", 2},               // the first that starts with it
      {L"\u0446\u0441\u043a\u0430", 8},  // Cyrillic folds
      {L"\u00e9vian", 9},      // Latin-1 folds
      {L"kayseri", std::nullopt},  // the dotted capital I has no one-to-one small letter
      {L"", std::nullopt},
      {L" \t ", std::nullopt},
      {L"zzz", std::nullopt},
      {L"MANCHESTER UNITED FC", std::nullopt},  // longer than every name
  };
  for (const Case& c : cases) EXPECT_EQ(FindTypedTeam(names, c.typed), c.found) << Narrow(c.typed);
  // The built-in teams as the editor's lists hold them.
  const auto builtIn = BuiltInNames();
  EXPECT_EQ(FindTypedTeam(builtIn, L"por"), std::optional<std::size_t>(3));  // FC PORTO
  EXPECT_EQ(FindTypedTeam(builtIn, L"milan"), std::optional<std::size_t>(1));
  EXPECT_EQ(FindTypedTeam(builtIn, L"na"), std::optional<std::size_t>(2));  // S.S.C. NAPOLI
}

// A list at its largest, 4,096 teams after the eight: the first of thousands that start with the
// text, a text held only by the last name, and the last name typed whole.
TEST(TeamSearch, FindsInAListOf4096Teams) {
  std::vector<std::wstring> kept = {L"MANCHESTER UNITED", L"A.C. MILAN"};
  for (int i = 0; i < 4096; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"ROVERS %04d CITY", i);
    kept.emplace_back(name);
  }
  const std::vector<std::wstring_view> names(kept.begin(), kept.end());
  EXPECT_EQ(FindTypedTeam(names, L"rovers"), std::optional<std::size_t>(2));
  EXPECT_EQ(FindTypedTeam(names, L"rovers 1"), std::optional<std::size_t>(2 + 1000));
  EXPECT_EQ(FindTypedTeam(names, L"4095 c"), std::optional<std::size_t>(2 + 4095));
  EXPECT_EQ(FindTypedTeam(names, L"ROVERS 4095 CITY"), std::optional<std::size_t>(2 + 4095));
  EXPECT_EQ(FindTypedTeam(names, L"city"), std::optional<std::size_t>(2));
  EXPECT_EQ(FindTypedTeam(names, L"rovers 5"), std::nullopt);
}

}  // namespace
}  // namespace brindlemark
