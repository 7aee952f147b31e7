// Button_XP's first painters, read back from the control's own surface: the background of every
// style and state, the see-through copy of the parent's picture, the layout with a real font,
// and the drawing primitives.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"
#include "forms/picture.h"
#include "tests/button_xp/painting_probe.h"
#include "tests/button_xp/recording_container.h"
#include "tests/button_xp/test_pictures.h"
#include "tests/button_xp/test_system.h"

namespace brindlemark {

std::ostream& operator<<(std::ostream& out, const RectI& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

using testing::PatternAt;
using testing::PatternPicture;
using testing::RecordingContainer;
using testing::SysColours;

constexpr COLORREF Rgb(int r, int g, int b) { return RGB(r, g, b); }

PictureRef IconPicture() {
  std::vector<BYTE> andMask(32 * 32 / 8, 0x00);
  std::vector<BYTE> xorMask(32 * 32 / 8, 0xAA);
  HICON icon = CreateIcon(GetModuleHandleW(nullptr), 32, 32, 1, 1, andMask.data(), xorMask.data());
  auto picture = forms::Picture::FromIcon(icon, true);
  if (!picture) throw std::runtime_error(picture.error().message);
  return *picture;
}

// A 100 x 25 control with no caption (the face is one colour), on a parent whose picture
// lies under it from (20, 10).
class ButtonXpPainting : public ::testing::Test {
 protected:
  void SetUp() override {
    button.InitProperties();
    button.SetCaption(L"");
    host.hostLeft = 300;  // twips: 20 pixels
    host.hostTop = 150;   // 10 pixels
    button.Resize();
  }
  // Every pixel of the surface inside its outer ring has this colour. The ring is the border's:
  // the edge of styles 0 and 1, the ForeColor frame of style 2 while hovered.
  ::testing::AssertionResult Filled(COLORREF colour) {
    for (int y = 1; y < 24; ++y) {
      for (int x = 1; x < 99; ++x) {
        if (host.Pixel(x, y) != colour) {
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                               << host.Pixel(x, y) << ", not " << colour;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
  // The surface shows the parent's picture from (20, 10), inside the border's outer ring.
  ::testing::AssertionResult ShowsPicture() {
    for (const POINT p : {POINT{1, 1}, POINT{98, 1}, POINT{50, 12}, POINT{1, 23}, POINT{98, 23}}) {
      if (host.Pixel(p.x, p.y) != PatternAt(20 + p.x, 10 + p.y)) {
        return ::testing::AssertionFailure() << "pixel (" << p.x << ", " << p.y << ") is "
                                             << std::hex << host.Pixel(p.x, p.y);
      }
    }
    return ::testing::AssertionSuccess();
  }
  void Hover() { button.MouseMove(0, 0, 5, 5); }
  void Press() { button.MouseDown(1, 0, 5, 5); }
  void Release() { button.MouseUp(1, 0, 5, 5); }
  void Leave() { button.TimerTick(); }  // the pointer is not over the hidden test window

  RecordingContainer host{100, 25};
  Button_XP& button = host.Attach();
};

// ButtonStyle 2 takes its hover and pressed colours from the system highlight; pressed wins
// over hovered, and the colour set is what the surface keeps.
TEST_F(ButtonXpPainting, Style2HoverAndPressedColoursFromTheHighlight) {
  struct Case {
    COLORREF highlight, hover, pressed;
  };
  const Case cases[] = {
      {Rgb(10, 36, 106), Rgb(181, 190, 214), Rgb(166, 175, 214)},
      {Rgb(49, 106, 197), Rgb(220, 255, 255), Rgb(205, 245, 255)},  // 106 + 154 counts as 255
  };
  for (const Case& c : cases) {
    SysColours highlight{{COLOR_HIGHLIGHT, c.highlight}};
    button.Refresh();
    EXPECT_TRUE(Filled(GetSysColor(COLOR_BTNFACE)));  // BackColor 8000000F
    Hover();
    EXPECT_TRUE(Filled(c.hover));
    EXPECT_EQ(host.backColor, c.hover);
    Press();  // while hovered
    EXPECT_TRUE(Filled(c.pressed));
    Release();
    EXPECT_TRUE(Filled(c.hover));
    Leave();
    EXPECT_TRUE(Filled(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(host.backColor, 0x8000000Fu);
  }
}

// Without XPDefaultColors the properties give the colours; a system colour among them is
// translated by the surface.
TEST_F(ButtonXpPainting, Style2HoverAndPressedColoursFromTheProperties) {
  button.SetXPDefaultColors(kFalse);
  Hover();
  EXPECT_TRUE(Filled(GetSysColor(COLOR_3DLIGHT)));  // XPColor_Hover 80000016
  Press();
  EXPECT_TRUE(Filled(GetSysColor(COLOR_BTNHIGHLIGHT)));  // XPColor_Pressed 80000014
  button.SetXPColor_Pressed(0x00123456);
  button.Refresh();
  EXPECT_TRUE(Filled(0x00123456));
}

// ButtonStyle 2 with TransparentBG shows the parent's picture only at rest; hovered and pressed
// colours cover it.
TEST_F(ButtonXpPainting, Style2SeeThroughOnlyAtRest) {
  SysColours highlight{{COLOR_HIGHLIGHT, Rgb(10, 36, 106)}};
  host.parentPicture = PatternPicture(200, 100);
  button.SetTransparentBG(kTrue);
  EXPECT_TRUE(ShowsPicture());
  Hover();
  EXPECT_TRUE(Filled(Rgb(181, 190, 214)));
  Press();
  EXPECT_TRUE(Filled(Rgb(166, 175, 214)));
  Release();
  Leave();
  EXPECT_TRUE(ShowsPicture());
}

// Styles 0, 1 and 4 show the picture in every state; style 3 paints no background of its own.
TEST_F(ButtonXpPainting, OtherStylesSeeThroughInEveryState) {
  host.parentPicture = PatternPicture(200, 100);
  for (int32_t style : {0, 1, 4}) {
    button.SetButtonStyle(style);
    button.SetTransparentBG(kTrue);
    EXPECT_TRUE(ShowsPicture()) << "style " << style;
    Hover();
    EXPECT_TRUE(ShowsPicture()) << "style " << style << " hovered";
    Press();
    EXPECT_TRUE(ShowsPicture()) << "style " << style << " pressed";
    Release();
    Leave();
  }
  button.SetButtonStyle(3);
  button.SetTransparentBG(kTrue);  // the rounded face covers everything: row 12 of its gradient
  EXPECT_EQ(host.Pixel(50, 12), ShiftColor(ShiftColor(GetSysColor(COLOR_BTNFACE), 48), -12));
}

// Where the picture does not reach, the surface keeps its clear; a step that fails (no "Left"
// and "Top") leaves its default and the copy goes on; "Left" and "Top" are in the parent's unit.
TEST_F(ButtonXpPainting, SeeThroughWherePictureOrPositionIsMissing) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  button.SetButtonStyle(4);  // the background of style 0, without a border over its edges
  button.SetTransparentBG(kTrue);
  EXPECT_TRUE(Filled(face));  // no parent picture

  host.parentPicture = PatternPicture(50, 30);  // covers the control up to (30, 20)
  button.Refresh();
  EXPECT_EQ(host.Pixel(0, 0), PatternAt(20, 10));
  EXPECT_EQ(host.Pixel(29, 19), PatternAt(49, 29));
  EXPECT_EQ(host.Pixel(30, 0), face);
  EXPECT_EQ(host.Pixel(0, 20), face);
  EXPECT_EQ(host.Pixel(99, 24), face);

  host.parentPicture = PatternPicture(200, 100);
  host.parentScaleUnit = ScaleUnit::kPixels;
  host.hostLeft = 20;
  host.hostTop = 10;
  button.Refresh();
  EXPECT_TRUE(ShowsPicture());

  host.refusePosition = true;
  button.Refresh();
  EXPECT_EQ(host.Pixel(0, 0), PatternAt(0, 0));
  EXPECT_EQ(host.Pixel(99, 24), PatternAt(99, 24));

  host.parentPicture = IconPicture();  // not a bitmap: nothing to copy
  button.Refresh();
  EXPECT_TRUE(Filled(face));
}

// MeasureCaption lays the caption out with the surface's font, the system's line breaking
// and g_TextParams, and centres it; the caption is drawn inside that rectangle.
TEST_F(ButtonXpPainting, MeasureCaptionCentresTheMeasuredCaption) {
  struct Case {
    int width, height;
    const wchar_t* caption;
  };
  const Case cases[] = {{100, 30, L"Save"}, {60, 50, L"Save the four slots"}};
  for (const Case& c : cases) {
    host.SetInnerSize(c.width, c.height);
    button.SetBackColor(0x00FFFFFF);
    button.SetForeColor(0x00000000);
    button.SetCaption(c.caption);

    // The same measure on a DC of our own with the same font.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = button.Font()->CreateFontHandle(96);
    HGDIOBJ kept = SelectObject(dc, font);
    DRAWTEXTPARAMS params{sizeof params, 1, 1, 1, 0};
    RECT measured{4, 4, c.width - 4, c.height - 4};
    std::wstring text = c.caption;
    DrawTextExW(dc, text.data(), static_cast<int>(text.size()), &measured, 0x415, &params);
    SelectObject(dc, kept);
    DeleteObject(font);
    DeleteDC(dc);
    const int w = measured.right - measured.left;
    const int h = measured.bottom - measured.top;
    ASSERT_GT(w, 0);
    const RectI expected{4 + (c.width - 8 - w) / 2, 4 + (c.height - 8 - h) / 2, 0, 0};
    EXPECT_EQ(button.CaptionRect(),
              (RectI{expected.left, expected.top, expected.left + w, expected.top + h}))
        << "caption " << ::testing::PrintToString(text) << " measured " << w << " x " << h;

    const DRAWTEXTPARAMS& used = button.TextParams();
    EXPECT_EQ(used.cbSize, 20u);
    EXPECT_EQ(used.iTabLength, 1);
    EXPECT_EQ(used.iLeftMargin, 1);
    EXPECT_EQ(used.iRightMargin, 1);

    const RectI at = button.CaptionRect();
    int inside = 0, outside = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const bool ink = host.Pixel(x, y) == 0;
        const bool in = x >= at.left && x < at.right && y >= at.top && y < at.bottom;
        (in ? inside : outside) += ink ? 1 : 0;
      }
    }
    EXPECT_GT(inside, 10) << ::testing::PrintToString(text);
    EXPECT_EQ(outside, 0) << ::testing::PrintToString(text);
  }
}

// No style, state or Enabled moves a rectangle; PictureSize does, and a picture object that
// holds no image still takes its place beside the caption.
TEST_F(ButtonXpPainting, LayoutIgnoresStyleStateAndEnabled) {
  host.SetInnerSize(120, 40);
  button.SetCaption(L"Save");
  button.SetPicture(IconPicture());
  button.SetPictureHover(nullptr);  // a hover keeps the picture: only the state changes
  button.SetPictureSize(0);
  button.Resize();
  const std::array<RectI, 4> rest = {button.ClientRect(), button.ContentRect(),
                                     button.CaptionRect(), button.PictureRect()};
  EXPECT_EQ(rest[2].left, rest[3].right + 4);  // picture 16 x 16 left of the caption
  EXPECT_EQ(rest[3].right - rest[3].left, 16);
  for (int32_t style : {0, 1, 2, 3, 4}) {
    button.SetButtonStyle(style);
    for (int state = 0; state < 5; ++state) {
      button.ExitFocus();
      button.MouseUp(2, 0, 500, 500);  // right button: released, no click
      Leave();
      button.SetEnabled(kTrue);
      if (state == 1) Hover();
      if (state == 2) Press();
      if (state == 3) button.EnterFocus();
      if (state == 4) button.SetEnabled(kFalse);
      const std::array<RectI, 4> now = {button.ClientRect(), button.ContentRect(),
                                        button.CaptionRect(), button.PictureRect()};
      EXPECT_EQ(now, rest) << "style " << style << " state " << state;
    }
  }

  button.SetPictureSize(1);
  EXPECT_EQ(button.PictureRect().right - button.PictureRect().left, 32);
  EXPECT_EQ(button.CaptionRect().left, button.PictureRect().right + 4);
  EXPECT_LT(button.PictureRect().left, rest[3].left);  // the wider row is centred again

  // An empty picture shows nothing and takes no room: the caption is centred as without one.
  auto empty = forms::Picture::NewEmpty();
  ASSERT_TRUE(empty);
  button.SetPicture(*empty);
  const RectI withEmpty = button.CaptionRect();
  button.SetPicture(nullptr);
  EXPECT_EQ(withEmpty, button.CaptionRect());
}

// PaintRect fills with fill 1 and frames with any other value, translating system colours;
// DrawLine leaves its end point, takes its colour as given and puts the DC's pen back.
TEST_F(ButtonXpPainting, PaintRectAndDrawLine) {
  HDC dc = host.SurfaceDc();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (uint8_t fill : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
    PaintRect(dc, 0, 0, 100, 25, 0x00FFFFFF, 1);
    PaintRect(dc, 10, 5, 20, 15, 0x8000000F, fill);
    const bool filled = fill == 1;
    EXPECT_EQ(host.Pixel(10, 5), face) << +fill;
    EXPECT_EQ(host.Pixel(19, 14), face) << +fill;
    EXPECT_EQ(host.Pixel(15, 10), filled ? face : 0x00FFFFFFu) << +fill;
    EXPECT_EQ(host.Pixel(20, 15), 0x00FFFFFFu) << +fill;  // right and bottom lie outside
    EXPECT_EQ(host.Pixel(9, 5), 0x00FFFFFFu) << +fill;
  }

  PaintRect(dc, 0, 0, 100, 25, 0x00FFFFFF, 1);
  const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
  PaintingProbe::DrawLine(button, 2, 1, 5, 1, 0x000000FF);
  EXPECT_EQ(host.Pixel(1, 1), 0x00FFFFFFu);
  EXPECT_EQ(host.Pixel(2, 1), 0x000000FFu);
  EXPECT_EQ(host.Pixel(4, 1), 0x000000FFu);
  EXPECT_EQ(host.Pixel(5, 1), 0x00FFFFFFu);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
}

}  // namespace
}  // namespace brindlemark
