// Button_XP's borders, read back from the control's own surface: the classic edges of styles 0
// and 1 (and every style outside 0 to 4) in every state, the default frame, style 2's ForeColor
// frame, style 4 without a border, the design-time looks, and the shaded rings from BEVEL 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"
#include "tests/button_xp/recording_container.h"
#include "tests/button_xp/test_system.h"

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
// drawing every one of its rings and lines gives: what is left out is only what changes no
// pixel (rings past the middle, lines off the surface or painted over by the later lines of their
// pass). The reference draws them all, each ring and line with its colour stepped from the base,
// for wide, tall, square and odd surfaces, raised, sunken and as the focused button (a second,
// stronger raised bevel over the first), at the BEVEL values where a ring or a line is the last
// one to show, and at 32767; with depths that shade slowly, not at all, the other way and at once.
TEST(ButtonXpBevel, RingsBeyondTheSurfacePaintAsDrawnInFull) {
  enum class Edge { kRaised, kSunken, kFocused };
  constexpr COLORREF kBase = RGB(100, 100, 100);
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{60, 20}, {20, 60}, {289, 25}, {21, 20}, {10, 10}, {11, 30}};
  // Draws every ring and every line of one bevel, as the rings and lines are defined.
  const auto reference = [](HDC dc, const Size& size, int rings, int32_t depth, bool raised) {
    const auto darker = [depth](uint32_t colour) { return ShiftColor(colour, -depth); };
    const auto lighter = [depth](uint32_t colour) {
      const RGBParts p = SplitRGB(colour);
      return ComposeRGB(p.red + depth, p.green + depth, p.blue + depth);
    };
    uint32_t ring = kBase;
    for (int i = rings; i >= 0; --i) {
      ring = raised ? darker(ring) : lighter(ring);
      SetDCBrushColor(dc, ring);
      const RECT frame{i, i, size.w - i, size.h - i};
      FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    uint32_t line = kBase;
    for (int j = rings; j >= 0; --j) {
      line = raised ? lighter(line) : darker(line);
      SetDCPenColor(dc, line);
      MoveToEx(dc, j, j, nullptr);
      LineTo(dc, size.w - j - 1, j);
      MoveToEx(dc, j, j, nullptr);
      LineTo(dc, j, size.h - j - 1);
    }
  };
  int compared = 0;
  for (const Size& size : sizes) {
    const int narrow = std::min(size.w, size.h), wide = std::max(size.w, size.h);
    // Where the last ring shows, where the lines reach past the narrow side, where the lines
    // that are painted over end, where the last line shows; each just before, at and after.
    std::vector<int> bevels;
    for (int at : {(narrow - 1) / 2, narrow, wide - narrow - 1, wide - 1}) {
      for (int b : {at - 1, at, at + 1}) {
        if (b >= 2 && std::find(bevels.begin(), bevels.end(), b) == bevels.end()) bevels.push_back(b);
      }
    }
    bevels.push_back(32767);
    RecordingContainer host{size.w, size.h};
    Button_XP& button = host.Attach();
    button.InitProperties();
    button.SetCaption(L"");
    button.SetShowFocusRect(kFalse);
    button.SetButtonStyle(0);
    button.SetBackColor(kBase);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.w, size.h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ keptBitmap = SelectObject(dc, bitmap);
    HGDIOBJ keptPen = SelectObject(dc, GetStockObject(DC_PEN));
    for (const int bevel : bevels) {
      for (const int32_t depth : {3, 0, -8, 300}) {
        for (const Edge edge : {Edge::kRaised, Edge::kSunken, Edge::kFocused}) {
          if (bevel == 32767 && depth != 3) continue;  // the longest reference, once an edge
          SCOPED_TRACE(::testing::Message() << size.w << " x " << size.h << ", BEVEL " << bevel
                                            << ", BEVELDEPTH " << depth << ", edge "
                                            << static_cast<int>(edge));
          button.SetBEVEL(static_cast<int16_t>(bevel));
          button.SetBEVELDEPTH(static_cast<int16_t>(depth));
          if (edge == Edge::kFocused) button.EnterFocus(); else button.ExitFocus();
          if (edge == Edge::kSunken) button.MouseDown(1, 0, 5, 5); else button.MouseUp(2, 0, 5, 5);
          button.Refresh();

          const RECT all{0, 0, size.w, size.h};
          SetDCBrushColor(dc, kBase);
          FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
          reference(dc, size, bevel, depth, edge != Edge::kSunken);
          if (edge == Edge::kFocused) reference(dc, size, bevel, depth + 3, true);
          const std::vector<COLORREF> shown = testing::SurfaceColours(host.SurfaceDc(), size.w, size.h);
          const std::vector<COLORREF> drawn = testing::SurfaceColours(dc, size.w, size.h);
          ASSERT_EQ(shown.size(), drawn.size());
          size_t first = shown.size();
          int differing = 0;
          for (size_t k = 0; k < shown.size(); ++k) {
            if (shown[k] == drawn[k]) continue;
            if (differing++ == 0) first = k;
          }
          const auto width = static_cast<size_t>(size.w);
          EXPECT_EQ(differing, 0) << "the first at (" << first % width << ", " << first / width
                                  << ")";
          ++compared;
        }
      }
    }
    SelectObject(dc, keptPen);
    SelectObject(dc, keptBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  EXPECT_GT(compared, 300);
}

}  // namespace
}  // namespace brindlemark
