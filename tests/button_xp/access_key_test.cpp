#include <gtest/gtest.h>

#include "controls/button_xp/access_key.h"

namespace brindlemark {
namespace {

// The first "&" marks the key; "&&" is a literal ampersand, passed over once only.
TEST(AccessKeyFromCaption, MarksTheCharacterAfterTheFirstLoneAmpersand) {
  struct Case {
    const wchar_t* caption;
    const wchar_t* key;
  };
  const Case cases[] = {
      {L"&Save", L"s"},       {L"Sa&ve", L"v"},        {L"Save", L""},
      {L"&", L""},            {L"Save&", L""},         {L"A&&B", L""},
      {L"A&&B&C", L"c"},      {L"&&&X", L"x"},         {L"Tom && &Jerry", L"j"},
      {L"A&&B&&C&D", L""},    {L"", L""},              {L"&&", L""},
      {L"A&&B&", L""},        {L"&\u00C9t\u00E9", L"\u00E9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AccessKeyFromCaption(c.caption), c.key) << "caption " << ::testing::PrintToString(
                                                                  std::wstring(c.caption));
  }
}

TEST(CaptionWithoutMarker, DropsMarkersAndKeepsLiteralAmpersands) {
  EXPECT_EQ(CaptionWithoutMarker(L"&Save"), L"Save");
  EXPECT_EQ(CaptionWithoutMarker(L"Tom && &Jerry"), L"Tom & Jerry");
  EXPECT_EQ(CaptionWithoutMarker(L"Save&"), L"Save");
  EXPECT_EQ(CaptionWithoutMarker(L"Plain"), L"Plain");
}

}  // namespace
}  // namespace brindlemark
