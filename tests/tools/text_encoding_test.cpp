#include <gtest/gtest.h>

#include <string>

#include "tools/text_encoding.h"

namespace brindlemark::tool {
namespace {

std::wstring Units(std::initializer_list<unsigned> units) {
  std::wstring text;
  for (unsigned u : units) text.push_back(static_cast<wchar_t>(u));
  return text;
}

// Valid UTF-8 decodes to its characters (a pair of UTF-16 units on Windows beyond U+FFFF);
// every byte of something that is not UTF-8 becomes U+DC80 + byte on its own.
TEST(TextEncoding, DecodesUtf8AndEscapesEveryOtherByte) {
  const bool utf16 = sizeof(wchar_t) == 2;
  const std::pair<std::string, std::wstring> cases[] = {
      {"game.exe", L"game.exe"},
      {"Spiel \xc3\xbc.exe", L"Spiel \u00fc.exe"},
      {"\xe2\x82\xac", Units({0x20AC})},
      {"\xf0\x9f\x98\x80", utf16 ? Units({0xD83D, 0xDE00}) : Units({0x1F600})},
      {"x\xff" "y", Units({'x', 0xDCFF, 'y'})},
      {"\xc3", Units({0xDCC3})},                            // cut short at the end
      {"\xc3(", Units({0xDCC3, '('})},                      // continuation missing
      {"\xc0\xaf", Units({0xDCC0, 0xDCAF})},                // overlong '/'
      {"\xed\xa0\x80", Units({0xDCED, 0xDCA0, 0xDC80})},    // an encoded surrogate
      {"\xf4\x90\x80\x80", Units({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},  // beyond U+10FFFF
  };
  for (const auto& [bytes, wide] : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(WideFromUtf8(bytes), wide);
#if !defined(_WIN32)
    // Off Windows a file name is bytes: whatever they are, the path gets them back exactly.
    EXPECT_EQ(Utf8FromWide(wide), bytes);
    EXPECT_EQ(PathFromArgument(WideFromUtf8(bytes)), bytes);
#endif
  }
}

TEST(TextEncoding, EncodesUtf8AndReplacesLoneSurrogates) {
  EXPECT_EQ(Utf8FromWide(L"Spiel \u00fc \u20ac"), "Spiel \xc3\xbc \xe2\x82\xac");
  if constexpr (sizeof(wchar_t) == 2) {
    EXPECT_EQ(Utf8FromWide(Units({0xD83D, 0xDE00})), "\xf0\x9f\x98\x80");
    EXPECT_EQ(Utf8FromWide(Units({0xD83D, 'a'})), "\xef\xbf\xbd" "a");
    EXPECT_EQ(Utf8FromWide(Units({0xDCFF})), "\xef\xbf\xbd");
  } else {
    EXPECT_EQ(Utf8FromWide(Units({0x1F600})), "\xf0\x9f\x98\x80");
    EXPECT_EQ(Utf8FromWide(Units({0xD83D, 'a'})), "\xef\xbf\xbd" "a");
    EXPECT_EQ(Utf8FromWide(Units({0xDC7F})), "\xef\xbf\xbd");  // not one of the byte escapes
  }
}

}  // namespace
}  // namespace brindlemark::tool
