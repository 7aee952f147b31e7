#if defined(_WIN32)
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <string>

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

// The key is lower-cased as the system lower-cases text, beyond ASCII and Latin-1 too.
TEST(AccessKeyFromCaption, LowerCasesEveryScript) {
  struct Case {
    const wchar_t* caption;
    const wchar_t* key;
  };
  const Case cases[] = {
      {L"&\u0141\u00F3d\u017A", L"\u0142"},  // Łódź: ł
      {L"&\u0178", L"\u00FF"},                 // Ÿ: ÿ, outside Latin-1's own block
      {L"&\u01C4", L"\u01C6"},                 // DŽ: dž
      {L"&\u01C5", L"\u01C5"},                 // the title-case Dž stays, as the system has it
      {L"&\u03A9", L"\u03C9"},                 // Greek Ω: ω
      {L"&\u0416", L"\u0436"},                 // Cyrillic Ж: ж
      {L"&\u0401", L"\u0451"},                 // Cyrillic Ё: ё
      {L"&\u0531", L"\u0561"},                 // Armenian Ա: ա
      {L"&\u212A", L"\u212A"},                 // the Kelvin sign stays too
      {L"&\uFF33", L"\uFF53"},                 // full-width S: s
      {L"&\u0142", L"\u0142"},                 // already lower
      {L"&\u00DF", L"\u00DF"},                 // ß has no single-letter upper case
      {L"&7", L"7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AccessKeyFromCaption(c.caption), c.key)
        << "caption " << ::testing::PrintToString(std::wstring(c.caption));
  }
}

#if defined(_WIN32)
// Every character of the Basic Multilingual Plane as a key: what the system's CharLowerBuffW
// makes of it.
TEST(AccessKeyFromCaption, LowerCasesAsTheSystemDoes) {
  int differences = 0;
  for (unsigned code = 1; code <= 0xFFFF; ++code) {
    if (code == L'&' || (code >= 0xD800 && code <= 0xDFFF)) continue;
    wchar_t system[1] = {static_cast<wchar_t>(code)};
    CharLowerBuffW(system, 1);
    const std::wstring ours = AccessKeyFromCaption(std::wstring{L'&', static_cast<wchar_t>(code)});
    if (ours != std::wstring(1, system[0]) && ++differences <= 20) {
      ADD_FAILURE() << std::hex << "U+" << code << ": ours U+" << static_cast<unsigned>(ours.at(0))
                    << ", the system's U+" << static_cast<unsigned>(system[0]);
    }
  }
  EXPECT_EQ(differences, 0);
}
#endif

TEST(CaptionWithoutMarker, DropsMarkersAndKeepsLiteralAmpersands) {
  EXPECT_EQ(CaptionWithoutMarker(L"&Save"), L"Save");
  EXPECT_EQ(CaptionWithoutMarker(L"Tom && &Jerry"), L"Tom & Jerry");
  EXPECT_EQ(CaptionWithoutMarker(L"Save&"), L"Save");
  EXPECT_EQ(CaptionWithoutMarker(L"Plain"), L"Plain");
}

}  // namespace
}  // namespace brindlemark
