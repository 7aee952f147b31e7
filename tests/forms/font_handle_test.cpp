// The font object's GDI font: height from points and dpi, and every attribute carried over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/font.h"

namespace brindlemark::forms {
namespace {

// Height is minus the size in pixels, size x dpi / 72 rounded half away from zero.
TEST(FontHandle, HeightFollowsSizeAndDpi) {
  struct Case {
    float size;
    int dpi;
    LONG height;
  };
  const std::vector<Case> cases = {
      {8.25f, 96, -11},   // 11.0
      {8.0f, 96, -11},    // 10.67
      {10.125f, 96, -14}, // 13.5: half away from zero
      {7.875f, 96, -11},  // 10.5
      {9.0f, 96, -12},
      {12.0f, 120, -20},
      {9.0f, 144, -18},
  };
  for (const Case& c : cases) {
    FontData data;
    data.size = c.size;
    EXPECT_EQ(Font(data).LogFont(c.dpi).lfHeight, c.height) << c.size << " pt at " << c.dpi;
  }
}

TEST(FontHandle, CarriesEveryAttributeIntoTheGdiFont) {
  const Font font(FontData{u"Tahoma", 9.0f, true, true, true, true, 800, 238});
  HFONT handle = font.CreateFontHandle(96);
  ASSERT_NE(handle, nullptr);
  LOGFONTW made{};
  ASSERT_EQ(GetObjectW(handle, sizeof made, &made), static_cast<int>(sizeof made));
  DeleteObject(handle);
  EXPECT_EQ(made.lfHeight, -12);
  EXPECT_EQ(made.lfWeight, 800);
  EXPECT_TRUE(made.lfItalic);
  EXPECT_TRUE(made.lfUnderline);
  EXPECT_TRUE(made.lfStrikeOut);
  EXPECT_EQ(made.lfCharSet, 238);
  EXPECT_EQ(std::wstring(made.lfFaceName), L"Tahoma");

  Font longName;
  longName.SetName(std::wstring(40, L'x'));
  EXPECT_EQ(std::wstring(longName.LogFont(96).lfFaceName), std::wstring(LF_FACESIZE - 1, L'x'));
}

}  // namespace
}  // namespace brindlemark::forms
