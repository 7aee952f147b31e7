// Button_XP's rounded face (ButtonStyle 3), read back from the control's own surface: the
// gradient, frame, corner pixels and bevel lines of the normal look, the pressed and disabled
// looks, the focus and hover rings, a repaint before the first resize, and every look and size
// against the face drawn with a line per gradient row.
#include <gtest/gtest.h>

#include <vector>

#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/colour_maths.h"
#include "controls/button_xp/gradient.h"
#include "controls/button_xp/primitives.h"
#include "tests/button_xp/recording_container.h"
#include "tests/button_xp/test_system.h"

namespace brindlemark {
namespace {

using testing::RecordingContainer;

constexpr COLORREF Rgb(int r, int g, int b) { return RGB(r, g, b); }

struct Pixel {
  int x, y;
  COLORREF colour;
};

::testing::AssertionResult Shows(RecordingContainer& host, std::initializer_list<Pixel> pixels) {
  for (const Pixel& p : pixels) {
    if (host.Pixel(p.x, p.y) != p.colour) {
      return ::testing::AssertionFailure() << "pixel (" << p.x << ", " << p.y << ") is " << std::hex
                                           << host.Pixel(p.x, p.y) << ", not " << p.colour;
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<COLORREF> Snapshot(RecordingContainer& host, int width, int height) {
  std::vector<COLORREF> image;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.push_back(host.Pixel(x, y));
  }
  return image;
}

// A 100 x 20 rounded control with no caption and BackColor RGB(128, 128, 128), running.
class ButtonXpFace : public ::testing::Test {
 protected:
  void SetUp() override {
    button.InitProperties();
    button.SetCaption(L"");
    button.SetBackColor(Rgb(128, 128, 128));
    button.SetButtonStyle(3);
  }
  void Size(int width, int height) {
    host.SetInnerSize(width, height);
    button.Resize();
  }
  // The state through the control's own input: focus, pointer over it, left button held.
  void Set(bool focused, bool hovered, bool pressed) {
    if (focused) button.EnterFocus(); else button.ExitFocus();
    if (hovered) button.MouseMove(0, 0, 5, 5); else button.TimerTick();  // the pointer is elsewhere
    if (pressed) button.MouseDown(1, 0, 5, 5); else button.MouseUp(2, 0, 5, 5);
    button.Refresh();
  }

  RecordingContainer host{100, 20};
  Button_XP& button = host.Attach();
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
  const uint32_t base = Rgb(176, 176, 160);  // ShiftColor(RGB(128, 128, 128), 48)
};

// The normal look of a 20-high face: rows 3 to 16 show the gradient between the bevel lines
// (rows 1 and 2 lie under them); the dark frame and its four inner corner pixels; the eight
// bevel lines.
TEST_F(ButtonXpFace, NormalLookOfA20HighFace) {
  const int amounts[21] = {0,   -1,  -2,  -4,  -5,  -6,  -8,  -9,  -10, -11, -12,
                           -14, -15, -16, -18, -19, -20, -21, -22, -24, -25};
  EXPECT_TRUE(Shows(host, {{50, 3, Rgb(172, 172, 157)}}));
  for (int row = 3; row <= 16; ++row) {
    EXPECT_EQ(host.Pixel(50, row), ShiftColor(base, amounts[row])) << "row " << row;
    EXPECT_EQ(host.Pixel(3, row), host.Pixel(96, row)) << "row " << row << " is one colour";
  }
  EXPECT_TRUE(Shows(host, {// the frame and the corner pixels
                           {0, 0, dark}, {50, 0, dark}, {99, 10, dark}, {50, 19, dark},
                           {0, 10, dark}, {1, 1, dark}, {1, 18, dark}, {98, 1, dark},
                           {98, 18, dark},
                           // bevel lines 1 to 8 (1, 5 and 7 as the Part gives them)
                           {2, 18, Rgb(128, 128, 120)}, {97, 18, Rgb(128, 128, 120)},
                           {50, 17, ShiftColor(base, -32)}, {97, 17, ShiftColor(base, -32)},
                           {98, 2, ShiftColor(base, -36)}, {98, 17, ShiftColor(base, -36)},
                           {97, 3, ShiftColor(base, -24)}, {97, 16, ShiftColor(base, -24)},
                           {2, 1, Rgb(192, 192, 173)}, {97, 1, Rgb(192, 192, 173)},
                           {50, 2, ShiftColor(base, 10)}, {97, 2, ShiftColor(base, 10)},
                           {1, 3, Rgb(171, 171, 156)}, {1, 16, Rgb(171, 171, 156)},
                           {2, 3, ShiftColor(base, -10)}, {2, 16, ShiftColor(base, -10)}}));
}

// A 25-high face: row i gets the amount -i; a white face clamps base to white, so the light
// bevel lines 5 and 6 are white too.
TEST_F(ButtonXpFace, GradientOfA25HighFaceAndAWhiteFace) {
  Size(100, 25);
  for (int row = 3; row <= 21; ++row) {
    EXPECT_EQ(host.Pixel(50, row), ShiftColor(base, -row)) << "row " << row;
  }
  button.SetBackColor(Rgb(255, 255, 255));
  const COLORREF white = Rgb(255, 255, 255);
  EXPECT_TRUE(Shows(host, {{50, 1, white}, {50, 2, white}, {50, 3, Rgb(252, 252, 252)}}));
}

// Pressed: the reversed, shallower gradient from f and the pressed lines; with focus and hover
// as well, still the pressed look alone, with no ring.
TEST_F(ButtonXpFace, PressedLookShowsNoRing) {
  Size(100, 25);
  Set(false, false, true);
  const uint32_t f = Rgb(144, 144, 134);
  EXPECT_TRUE(Shows(host, {{50, 1, Rgb(112, 112, 112)},   // pressed line 5
                           {50, 23, Rgb(160, 160, 145)},  // pressed line 1
                           {50, 21, ShiftColor(f, -2)},   // i = 4
                           {50, 20, ShiftColor(f, -3)},   // i = 5
                           {50, 3, ShiftColor(f, -13)},   // i = 22: -13.2
                           {1, 10, ShiftColor(f, -32)},   // line 7
                           {2, 10, ShiftColor(f, -22)},   // line 8
                           {97, 10, f},                   // line 4
                           {98, 10, ShiftColor(f, 5)},    // line 3
                           {50, 22, ShiftColor(f, 10)},   // line 2
                           {0, 0, dark}, {1, 1, dark}, {98, 23, dark}}));
  const std::vector<COLORREF> pressed = Snapshot(host, 100, 25);
  Set(true, true, true);
  EXPECT_EQ(Snapshot(host, 100, 25), pressed);
}

// Disabled: one flat fill, the frame and the corner pixels, whatever the state.
TEST_F(ButtonXpFace, DisabledLookInEveryState) {
  button.SetEnabled(kFalse);
  const COLORREF fill = Rgb(152, 152, 140), frame = Rgb(92, 92, 90), corner = Rgb(104, 104, 100);
  for (int state = 0; state < 8; ++state) {
    Set(state & 1, state & 2, state & 4);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 100; ++x) {
        const bool onFrame = x == 0 || y == 0 || x == 99 || y == 19;
        const bool isCorner = (x == 1 || x == 98) && (y == 1 || y == 18);
        const COLORREF expected = onFrame ? frame : isCorner ? corner : fill;
        ASSERT_EQ(host.Pixel(x, y), expected) << "(" << x << ", " << y << ") state " << state;
      }
    }
  }
}

// The default ring colours: the focus ring, the hover ring, and the hover ring alone when
// both apply, since it covers the focus ring pixel for pixel.
TEST_F(ButtonXpFace, FocusAndHoverRingsInTheDefaultColours) {
  struct Case {
    bool focused, hovered;
    COLORREF frame, bottom, top, upper, sides;
  };
  const Case cases[] = {
      {true, false, Rgb(140, 170, 230), Rgb(107, 137, 191), Rgb(205, 235, 255),
       Rgb(190, 220, 255), Rgb(171, 201, 255)},
      {false, true, Rgb(225, 153, 71), Rgb(185, 113, 57), Rgb(255, 243, 104),
       Rgb(255, 188, 83), Rgb(245, 173, 78)},
  };
  for (const Case& c : cases) {
    Set(c.focused, c.hovered, false);
    EXPECT_TRUE(Shows(host, {{1, 3, c.frame}, {1, 17, c.frame}, {98, 10, c.frame},
                             {50, 17, c.frame}, {2, 18, c.bottom}, {97, 18, c.bottom},
                             {2, 1, c.top}, {97, 1, c.top}, {1, 2, c.upper}, {98, 2, c.upper},
                             {2, 3, c.sides}, {2, 16, c.sides}, {97, 3, c.sides},
                             {97, 16, c.sides}, {50, 10, ShiftColor(base, -12)},
                             {1, 1, dark}, {98, 18, dark}}))
        << (c.focused ? "focused" : "hovered");
  }
  const std::vector<COLORREF> hovered = Snapshot(host, 100, 20);
  Set(true, true, false);
  EXPECT_EQ(Snapshot(host, 100, 20), hovered);
}

// Without XPDefaultColors the rings come from XPColor_Pressed (focus) and XPColor_Hover; a
// system colour among them is shaded from its RGB value.
TEST_F(ButtonXpFace, RingColoursFromTheProperties) {
  button.SetXPDefaultColors(kFalse);
  button.SetXPColor_Pressed(Rgb(20, 40, 60));
  button.SetXPColor_Hover(0x80000000u + COLOR_3DLIGHT);
  Set(true, false, false);
  EXPECT_TRUE(Shows(host, {{1, 10, Rgb(20, 40, 60)}, {50, 1, ShiftColor(Rgb(20, 40, 60), 65)}}));
  Set(false, true, false);
  const uint32_t light = GetSysColor(COLOR_3DLIGHT);
  EXPECT_TRUE(Shows(host, {{1, 10, light}, {50, 1, ShiftColor(light, 90)},
                           {50, 18, ShiftColor(light, -40)}}));
}

// A repaint in the rounded style before the control's first resize (ButtonStyle set to 3 on a
// new control repaints through TransparentBG's setter) has no size to paint in: it leaves the
// clear. The resize that follows paints the face.
TEST(ButtonXpFaceUnsized, RepaintBeforeTheFirstResizeLeavesTheClear) {
  RecordingContainer host{100, 20};
  Button_XP& button = host.Attach();
  button.InitProperties();
  button.SetBackColor(Rgb(128, 128, 128));
  button.SetCaption(L"");
  std::vector<std::vector<COLORREF>> images;
  host.onImageOff = [&] { images.push_back(Snapshot(host, 100, 20)); };
  button.SetButtonStyle(3);
  ASSERT_EQ(images.size(), 2u);  // TransparentBG's repaint, then the resize's
  EXPECT_EQ(images[0], std::vector<COLORREF>(100 * 20, Rgb(128, 128, 128)));
  EXPECT_EQ(images[1][0], GetSysColor(COLOR_3DDKSHADOW));
}

// The rounded face as its steps draw it, a line per gradient row, on `dc` (w x h): the fill,
// the gradient, frame, corner pixels, then the bevel lines, focus ring, hover ring or pressed
// lines; the disabled look. XPDefaultColors true.
void DrawFaceByItsSteps(HDC dc, int w, int h, uint32_t backColor, bool enabled, bool focused,
                        bool hovered, bool pressed) {
  SelectObject(dc, GetStockObject(DC_PEN));
  const auto fill = [dc](int l, int t, int r, int b, COLORREF c, bool whole) {
    SetDCBrushColor(dc, c);
    const RECT area{l, t, r, b};
    if (whole) {
      FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    } else {
      FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
  };
  const auto line = [dc](int x1, int y1, int x2, int y2, COLORREF c) {
    SetDCPenColor(dc, c);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
  };
  const auto corners = [&](COLORREF c) {
    for (const POINT p : {POINT{1, 1}, POINT{1, h - 2}, POINT{w - 2, 1}, POINT{w - 2, h - 2}}) {
      SetPixelV(dc, p.x, p.y, c);
    }
  };
  const COLORREF back = SysColorToRGB(backColor);
  fill(0, 0, w, h, back, true);
  if (!enabled) {
    const uint32_t e = ShiftColor(back, 48);
    fill(0, 0, w, h, ShiftColor(e, -24), true);
    fill(0, 0, w, h, ShiftColor(e, -84), false);
    corners(ShiftColor(e, -72));
    return;
  }
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
  const uint32_t base = ShiftColor(back, 48);
  struct Line {
    int x1, y1, x2, y2, shade;
  };
  const auto lines = [&](uint32_t c, std::initializer_list<Line> table) {
    for (const Line& l : table) line(l.x1, l.y1, l.x2, l.y2, ShiftColor(c, l.shade));
  };
  const auto ring = [&](COLORREF c, int bottom, int top, int upper, int sides) {
    fill(1, 2, w - 1, h - 2, c, false);
    lines(c, {{2, h - 2, w - 2, h - 2, bottom}, {2, 1, w - 2, 1, top}, {1, 2, w - 1, 2, upper},
              {2, 3, 2, h - 3, sides}, {w - 3, 3, w - 3, h - 3, sides}});
  };
  if (!pressed) {
    const float k = GradientStep(25, h);
    for (int i = 1; i <= h; ++i) line(0, i, w, i, ShiftColor(base, GradientAmount(k, i)));
    fill(0, 0, w, h, dark, false);
    corners(dark);
    if (focused) {
      ring(RGB(140, 170, 230), -33, 65, 50, 31);
    } else {
      lines(base, {{2, h - 2, w - 2, h - 2, -48}, {1, h - 3, w - 2, h - 3, -32},
                   {w - 2, 2, w - 2, h - 2, -36}, {w - 3, 3, w - 3, h - 3, -24},
                   {2, 1, w - 2, 1, 16}, {1, 2, w - 2, 2, 10}, {1, 2, 1, h - 2, -5},
                   {2, 3, 2, h - 3, -10}});
    }
    if (hovered) ring(RGB(225, 153, 71), -40, 90, 35, 20);
    return;
  }
  const uint32_t f = ShiftColor(base, -32);
  const float k = GradientStep(15, h);
  for (int i = 1; i <= h; ++i) line(0, h - i, w, h - i, ShiftColor(f, GradientAmount(k, i)));
  fill(0, 0, w, h, dark, false);
  corners(dark);
  lines(f, {{2, h - 2, w - 2, h - 2, 16}, {1, h - 3, w - 2, h - 3, 10},
            {w - 2, 2, w - 2, h - 2, 5}, {w - 3, 3, w - 3, h - 3, 0}, {2, 1, w - 2, 1, -32},
            {1, 2, w - 2, 2, -24}, {1, 2, 1, h - 2, -32}, {2, 2, 2, h - 2, -22}});
}

// The face of every look and size, repainted over a surface of stray pixels, is what its steps
// draw with a line per gradient row: the bands of one colour paint those lines' pixels and
// nothing is left unpainted. Sizes from the Save button's to 2000 x 600; a grey face, a white
// one (every row clamps to a few shades) and the system's button face.
TEST(ButtonXpFaceBands, EveryLookAndSizePaintsWhatALinePerRowPaints) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{80, 20}, {289, 25}, {100, 37}, {41, 151}, {800, 200}, {2000, 600}};
  struct Look {
    const char* name;
    bool enabled, focused, hovered, pressed;
  };
  const Look looks[] = {{"normal", true, false, false, false},
                        {"focused", true, true, false, false},
                        {"hovered", true, false, true, false},
                        {"focused and hovered", true, true, true, false},
                        {"pressed", true, true, true, true},
                        {"disabled", false, false, false, false}};
  for (const Size& size : sizes) {
    RecordingContainer host{size.w, size.h};
    Button_XP& button = host.Attach();
    button.InitProperties();
    button.SetCaption(L"");
    button.SetButtonStyle(3);
    HDC screen = GetDC(nullptr);
    HDC reference = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.w, size.h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ keptBitmap = SelectObject(reference, bitmap);
    HGDIOBJ keptPen = GetCurrentObject(reference, OBJ_PEN);
    for (const uint32_t back : {uint32_t{Rgb(128, 128, 128)}, uint32_t{Rgb(255, 255, 255)}, 0x8000000Fu}) {
      button.SetBackColor(back);
      for (const Look& look : looks) {
        SCOPED_TRACE(::testing::Message() << size.w << " x " << size.h << ", BackColor "
                                          << std::hex << back << ", " << look.name);
        button.SetEnabled(look.enabled ? kTrue : kFalse);
        if (look.focused) button.EnterFocus(); else button.ExitFocus();
        if (look.hovered) button.MouseMove(0, 0, 5, 5); else button.TimerTick();
        if (look.pressed) button.MouseDown(1, 0, 5, 5); else button.MouseUp(2, 0, 5, 5);
        // Stray pixels where the face will go: whatever it does not paint keeps them.
        PatBlt(host.SurfaceDc(), 0, 0, size.w, size.h, DSTINVERT);
        button.Refresh();
        DrawFaceByItsSteps(reference, size.w, size.h, back, look.enabled, look.focused,
                           look.hovered, look.pressed);
        const std::vector<COLORREF> painted = testing::SurfaceColours(host.SurfaceDc(), size.w, size.h);
        const std::vector<COLORREF> steps = testing::SurfaceColours(reference, size.w, size.h);
        ASSERT_EQ(painted.size(), steps.size());
        int differing = 0;
        size_t first = 0;
        for (size_t i = 0; i < painted.size(); ++i) {
          if (painted[i] != steps[i] && differing++ == 0) first = i;
        }
        EXPECT_EQ(differing, 0) << "first at (" << first % static_cast<size_t>(size.w) << ", "
                                << first / static_cast<size_t>(size.w) << ")";
      }
    }
    SelectObject(reference, keptPen);
    SelectObject(reference, keptBitmap);
    DeleteObject(bitmap);
    DeleteDC(reference);
  }
}

}  // namespace
}  // namespace brindlemark
