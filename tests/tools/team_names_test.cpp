#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/portable/test_files.h"
#include "tools/team_names.h"

namespace brindlemark::tool {
namespace {

using test::Narrow;

// ASCII letters in any case; every other character, blanks included, exactly.
TEST(TeamNamesIgnoringCase, FindTheTeamInAnyCaseOnly) {
  const std::pair<const wchar_t*, std::optional<TeamId>> cases[] = {
      {L"SANTOS", 1254},        {L"santos", 1254},     {L"sAnToS", 1254},
      {L"Fc Porto", 192},       {L"s.s.c. napoli", 327}, {L"penarol", 1263},
      {L"SANTOS ", std::nullopt}, {L" santos", std::nullopt}, {L"SANTO", std::nullopt},
      {L"pe\u00f1arol", std::nullopt}, {L"FC  PORTO", std::nullopt}, {L"", std::nullopt},
  };
  for (const auto& [name, id] : cases) {
    EXPECT_EQ(TeamIdForNameIgnoringCase(name), id) << Narrow(name);
  }
}

// Near means part of a name, or a few edits from the name or one of its words; a text near
// nothing (or too short to mean one team) gets no suggestion. Ties give every nearest name.
TEST(TeamNamesClosest, SuggestTheNamesMeant) {
  using Names = std::vector<std::wstring_view>;
  const std::pair<const wchar_t*, Names> cases[] = {
      {L"Santo", {L"SANTOS"}},
      {L"SANTOS ", {L"SANTOS"}},
      {L"sntos", {L"SANTOS"}},
      {L"porto", {L"FC PORTO"}},
      {L"milan", {L"A.C. MILAN"}},
      {L"AC MILAN", {L"A.C. MILAN"}},
      {L"Napoly", {L"S.S.C. NAPOLI"}},
      {L"manchester utd", {L"MANCHESTER UNITED"}},
      {L"pe\u00f1arol", {L"PENAROL"}},
      {L"inter", {L"INTERNACIONAL"}},
      {L"AMERCA", {L"CLUB AMERICA"}},
      {L"NAL", {L"INTERNACIONAL"}},
      {L"ANT", {L"SANTOS"}},
      {L"AN", {}},
      {L"abc", {}},
      {L"xyz", {}},
      {L"1e3", {}},
      {L"", {}},
      {L"REAL MADRID", {}},
  };
  for (const auto& [text, names] : cases) {
    EXPECT_EQ(ClosestTeamNames(text), names) << Narrow(text);
  }
  // Two names equally near: both, in catalogue order.
  EXPECT_EQ(ClosestTeamNames(L"ter"), (Names{L"MANCHESTER UNITED", L"INTERNACIONAL"}));
}

}  // namespace
}  // namespace brindlemark::tool
