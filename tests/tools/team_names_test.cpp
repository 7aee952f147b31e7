#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/portable/test_files.h"
#include "tools/team_names.h"

namespace brindlemark::tool {
namespace {

using test::Narrow;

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
