// Button_XP's borders, read back from the control's own surface: the classic edges of styles 0
// and 1 (and every style outside 0 to 4) in every state, the default frame, style 2's ForeColor
// frame, style 4 without a border, the design-time looks, and the shaded rings from BEVEL 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"
#include "tests/button_xp/recording_container.h"

namespace brindlemark {
namespace {

using testing::RecordingContainer;

constexpr COLORREF Rgb(int r, int g, int b) { return RGB(r, g, b); }
constexpr int kW = 60, kH = 20;

using Look = std::function<COLORREF(int x, int y)>;

// A running 60 x 20 control with no caption and no dotted focus rectangle, so that only the
// border differs from the face.
class ButtonXpBorder : public ::testing::Test {
 protected:
  void SetUp() override {
    button.InitProperties();
    button.SetCaption(L"");
    button.SetShowFocusRect(kFalse);
    button.SetButtonStyle(0);
  }
  void Set(bool focused, bool hovered, bool pressed) {
    if (focused) button.EnterFocus(); else button.ExitFocus();
    if (hovered) button.MouseMove(0, 0, 5, 5); else button.TimerTick();  // the pointer is elsewhere
    if (pressed) button.MouseDown(1, 0, 5, 5); else button.MouseUp(2, 0, 5, 5);
    button.Refresh();
  }
  ::testing::AssertionResult Shows(const Look& look) {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (host.Pixel(x, y) != look(x, y)) {
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                               << std::hex << host.Pixel(x, y) << ", not "
                                               << look(x, y);
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
  // The face as the surface now holds it, system colours translated.
  COLORREF Face() { return SysColorToRGB(host.backColor); }

  RecordingContainer host{kW, kH};
  Button_XP& button = host.Attach();
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
};

// The looks, each over what lies beneath it.
Look Plain(COLORREF face) {
  return [face](int, int) { return face; };
}
// Light top row and left column, the other colour on the right column and bottom row.
Look Edge(COLORREF topLeft, COLORREF bottomRight, COLORREF face) {
  return [=](int x, int y) {
    if (x == 0 || y == 0) return topLeft;
    if (x == kW - 1 || y == kH - 1) return bottomRight;
    return face;
  };
}
// The default frame: light top and left, a second shadow line inside the right and bottom.
Look DefaultFrame(COLORREF light, COLORREF shadow, Look under) {
  return [=](int x, int y) {
    if (x == 0 || y == 0) return light;
    if ((x == kW - 2 && y <= kH - 2) || (y == kH - 2 && x <= kW - 2)) return shadow;
    return under(x, y);
  };
}
Look Frame(COLORREF colour, COLORREF face) { return Edge(colour, colour, face); }

// Styles 0 and 1, and a style outside 0 to 4 (drawn as 1), in each state; the host's default
// button; a host that does not offer "Default" (not the default); style 4 never has a border.
TEST_F(ButtonXpBorder, ClassicEdgesInEveryState) {
  const COLORREF face = Face();
  const Look raised = Edge(light, shadow, face);
  const Look sunken = Edge(shadow, light, face);
  struct Case {
    std::string name;
    int32_t style;
    bool focused, hovered, pressed, isDefault, refuseDefault;
    Look look;
  };
  const Case cases[] = {
      {"style 0", 0, false, false, false, false, false, raised},
      {"style 0 hovered", 0, false, true, false, false, false, raised},
      {"style 0 pressed", 0, false, false, true, false, false, sunken},
      {"style 0 focused", 0, true, false, false, false, false,
       DefaultFrame(light, shadow, raised)},
      {"style 0 focused and pressed", 0, true, true, true, false, false, sunken},
      {"style 0 default, pressed", 0, false, true, true, true, false,
       DefaultFrame(light, shadow, sunken)},
      {"style 0 focused, no Default", 0, true, false, false, false, true,
       DefaultFrame(light, shadow, raised)},
      {"style 1 focused", 1, true, false, false, false, false, Plain(face)},
      {"style 1 hovered", 1, false, true, false, false, false, raised},
      {"style 1 pressed", 1, false, true, true, false, false, sunken},
      {"style 1 default", 1, false, false, false, true, false,
       DefaultFrame(light, shadow, Plain(face))},
      {"style 1 no Default", 1, true, false, false, false, true, Plain(face)},
      {"style 7 focused", 7, true, false, false, false, false, Plain(face)},
      {"style 7 hovered", 7, false, true, false, false, false, raised},
      {"style 4 default, pressed", 4, true, true, true, true, false, Plain(face)},
  };
  for (const Case& c : cases) {
    host.hostDefault = c.isDefault;
    host.refuseDefault = c.refuseDefault;
    button.SetButtonStyle(c.style);
    Set(c.focused, c.hovered, c.pressed);
    EXPECT_TRUE(Shows(c.look)) << c.name;
  }
}

// While the host is designed every classic style shows the raised edge, whatever the state;
// style 2 shows its background alone, even with XPShowBorderAlways.
TEST_F(ButtonXpBorder, DesignTimeLooks) {
  host.userMode = false;
  host.hostDefault = true;
  for (int32_t style : {0, 1, 7}) {
    button.SetButtonStyle(style);
    Set(true, false, true);
    EXPECT_TRUE(Shows(Edge(light, shadow, Face()))) << "style " << style;
  }
  button.SetButtonStyle(2);
  button.SetXPShowBorderAlways(kTrue);
  Set(false, true, false);
  EXPECT_TRUE(Shows(Plain(Face())));
}

// Style 2 running: the ForeColor frame while hovered, or always with XPShowBorderAlways.
TEST_F(ButtonXpBorder, Style2ForeColorFrame) {
  const COLORREF fore = Rgb(10, 20, 30);
  button.SetForeColor(fore);
  button.SetButtonStyle(2);
  Set(true, false, false);
  EXPECT_TRUE(Shows(Plain(Face())));
  Set(false, true, false);
  EXPECT_TRUE(Shows(Frame(fore, Face())));  // over the hover colour
  Set(false, false, false);
  button.SetXPShowBorderAlways(kTrue);  // shows at the next repaint
  button.Refresh();
  EXPECT_TRUE(Shows(Frame(fore, Face())));
}

// BEVEL 2, BEVELDEPTH 8 on a face of RGB(100, 100, 100): three rings darkening outward with
// light top and left lines over them (raised); the reverse while pressed; as the focused
// button the raised bevel again, three steps stronger.
TEST_F(ButtonXpBorder, ShadedRingsFromBevel2) {
  button.SetBackColor(Rgb(100, 100, 100));
  button.SetBEVEL(2);
  struct Case {
    std::string name;
    bool focused, pressed;
    COLORREF rings[3];  // ring 0 (outermost) to 2
    COLORREF lines[3];  // j = 0 to 2
  };
  const Case cases[] = {
      {"raised", false, false,
       {Rgb(76, 76, 89), Rgb(84, 84, 92), Rgb(92, 92, 96)},
       {Rgb(124, 124, 124), Rgb(116, 116, 116), Rgb(108, 108, 108)}},
      {"sunken", false, true,
       {Rgb(124, 124, 124), Rgb(116, 116, 116), Rgb(108, 108, 108)},
       {Rgb(76, 76, 89), Rgb(84, 84, 92), Rgb(92, 92, 96)}},
      {"focused", true, false,
       {Rgb(67, 67, 85), Rgb(78, 78, 90), Rgb(89, 89, 95)},
       {Rgb(133, 133, 133), Rgb(122, 122, 122), Rgb(111, 111, 111)}},
  };
  for (const Case& c : cases) {
    Set(c.focused, false, c.pressed);
    const Look look = [&c](int x, int y) {
      // The ring a pixel lies on, and whether a light or dark line of the top and left covers
      // it: line j runs along row j to column W - j - 2 and down column j to row H - j - 2.
      const int ring = std::min({x, y, kW - 1 - x, kH - 1 - y});
      if (ring > 2) return Rgb(100, 100, 100);
      const bool topOrLeft = (y == ring && x <= kW - ring - 2) || (x == ring && y <= kH - ring - 2);
      return topOrLeft ? c.lines[ring] : c.rings[ring];
    };
    EXPECT_TRUE(Shows(look)) << c.name;
  }
}

// A BEVEL far beyond the surface (stored settings may hold up to 32767) paints exactly what
// drawing every one of its rings and lines gives: the drawing calls left out are those that
// leave no pixel. The reference draws them all, on a wide and a tall surface, raised and sunken.
TEST(ButtonXpBevel, RingsBeyondTheSurfacePaintAsDrawnInFull) {
  struct Case {
    int w, h;
    bool pressed;
  };
  const Case cases[] = {{60, 20, false}, {60, 20, true}, {20, 60, false}, {20, 60, true}};
  constexpr int16_t kRings = 75;  // past the middle and past both sides of either surface
  constexpr int32_t kDepth = 3;
  constexpr COLORREF kBase = RGB(100, 100, 100);
  for (const Case& c : cases) {
    RecordingContainer host{c.w, c.h};
    Button_XP& button = host.Attach();
    button.InitProperties();
    button.SetCaption(L"");
    button.SetShowFocusRect(kFalse);
    button.SetButtonStyle(0);
    button.SetBackColor(kBase);
    button.SetBEVEL(kRings);
    button.SetBEVELDEPTH(static_cast<int16_t>(kDepth));
    if (c.pressed) button.MouseDown(1, 0, 5, 5);
    button.Refresh();

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, c.w, c.h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ keptBitmap = SelectObject(dc, bitmap);
    HGDIOBJ keptPen = SelectObject(dc, GetStockObject(DC_PEN));
    const RECT all{0, 0, c.w, c.h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetDCBrushColor(dc, kBase);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    const auto darker = [](uint32_t colour) { return ShiftColor(colour, -kDepth); };
    const auto lighter = [](uint32_t colour) {
      const RGBParts p = SplitRGB(colour);
      return ComposeRGB(p.red + kDepth, p.green + kDepth, p.blue + kDepth);
    };
    uint32_t ring = kBase;
    for (int i = kRings; i >= 0; --i) {
      ring = c.pressed ? lighter(ring) : darker(ring);
      SetDCBrushColor(dc, ring);
      const RECT frame{i, i, c.w - i, c.h - i};
      FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    uint32_t line = kBase;
    for (int j = kRings; j >= 0; --j) {
      line = c.pressed ? darker(line) : lighter(line);
      SetDCPenColor(dc, line);
      MoveToEx(dc, j, j, nullptr);
      LineTo(dc, c.w - j - 1, j);
      MoveToEx(dc, j, j, nullptr);
      LineTo(dc, j, c.h - j - 1);
    }
    int differing = 0;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) differing += host.Pixel(x, y) != GetPixel(dc, x, y);
    }
    EXPECT_EQ(differing, 0) << c.w << " x " << c.h << (c.pressed ? " sunken" : " raised");
    SelectObject(dc, keptPen);
    SelectObject(dc, keptBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
}

}  // namespace
}  // namespace brindlemark
