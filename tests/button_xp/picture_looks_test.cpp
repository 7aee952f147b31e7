// Button_XP's kept picture looks against the steps they stand for: twin controls get the same
// settings and input, one keeping its looks and one drawing every look from its steps, and
// their surfaces must agree in every pixel, in every look, as what the looks depend on changes.
// Kept objects go with the picture, the look and the control.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/picture_looks.h"
#include "controls/button_xp/primitives.h"
#include "forms/picture.h"
#include "tests/button_xp/painting_probe.h"
#include "tests/button_xp/recording_container.h"
#include "tests/button_xp/test_pictures.h"
#include "tests/button_xp/test_system.h"

namespace brindlemark {
namespace {

using testing::RecordingContainer;
using testing::SurfaceColours;
using testing::SysColours;

constexpr int kW = 80, kH = 40;
constexpr COLORREF kFace = RGB(240, 230, 140);

enum class State { kRest, kHovered, kPressed, kFocused, kDisabled, kDisabledHovered };
constexpr const char* kStateNames[] = {"rest",    "hovered",  "pressed",
                                       "focused", "disabled", "disabled while hovered"};

// A control over the parent's patterned picture (TransparentBG), so that what a look leaves
// out shows a different pixel at every place.
class Twin {
 public:
  explicit Twin(bool keeping) {
    host.parentPicture = testing::PatternPicture(200, 200);
    host.hostLeft = 150;  // twips: 10 pixels
    host.hostTop = 75;    // 5 pixels
    button.InitProperties();
    button.SetCaption(L"");
    button.SetBackColor(kFace);
    button.SetTransparentBG(kTrue);
    button.SetPictureHover(nullptr);
    PaintingProbe::KeepPictureLooks(button, keeping);
  }
  RecordingContainer host{kW, kH};
  Button_XP& button = host.Attach();
};

class ButtonXpKeptLooks : public ::testing::Test {
 protected:
  // The same call on both controls.
  void Both(const std::function<void(Button_XP&)>& act) {
    act(kept.button);
    act(fresh.button);
  }
  // Every pixel the same on both surfaces.
  ::testing::AssertionResult Same() {
    const std::vector<COLORREF> a = SurfaceColours(kept.host.SurfaceDc(), kW, kH);
    const std::vector<COLORREF> b = SurfaceColours(fresh.host.SurfaceDc(), kW, kH);
    if (a.size() != b.size() || a.empty()) return ::testing::AssertionFailure() << "no image";
    int differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      if (differing++ == 0) first = i;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixels differ; the first at (" << first % kW << ", " << first / kW
           << "): kept " << std::hex << a[first] << ", from the steps " << b[first];
  }
  void Enter(State state) {
    Both([state](Button_XP& b) {
      b.MouseUp(2, 0, 500, 500);  // the right button: released, no click
      b.TimerTick();              // the pointer is not over the hidden test window
      b.ExitFocus();
      b.SetEnabled(kTrue);
      if (state == State::kHovered || state == State::kPressed ||
          state == State::kDisabledHovered) {
        b.MouseMove(0, 0, 5, 5);
      }
      if (state == State::kPressed) b.MouseDown(1, 0, 5, 5);
      if (state == State::kFocused) b.EnterFocus();
      if (state == State::kDisabled || state == State::kDisabledHovered) b.SetEnabled(kFalse);
    });
  }

  Twin kept{true};
  Twin fresh{false};
};

// Every look of every kind of picture, at its own size, twice it and a size of other
// proportions, in every style and state: the kept looks paint what the steps paint, both when
// a look is made and when it is drawn again.
TEST_F(ButtonXpKeptLooks, EveryLookPaintsWhatItsStepsPaint) {
  struct Picture {
    const char* name;
    PictureRef normal, hover;
    COLORREF mask;
  };
  const Picture pictures[] = {
      {"keyed bitmap", testing::KeyedBitmap(), nullptr, testing::kKeyColour},
      {"keyed bitmap, black left out", testing::KeyedBitmap(), nullptr, RGB(0, 0, 0)},
      {"icon", testing::TransparentIcon(), nullptr, RGB(0, 0, 0)},
      {"hover picture smaller", testing::KeyedBitmap(),
       testing::SolidBitmap(8, 8, RGB(30, 60, 200)), RGB(0, 0, 0)},
      {"hover picture larger", testing::KeyedBitmap(), testing::SolidBitmap(24, 24, RGB(30, 60, 200)),
       testing::kKeyColour},
  };
  struct Shown {
    int32_t width, height;
  };
  const Shown sizes[] = {{16, 16}, {32, 32}, {20, 12}};
  for (const Picture& picture : pictures) {
    Enter(State::kRest);
    Both([&](Button_XP& b) {
      b.SetPicture(picture.normal);
      b.SetPictureHover(picture.hover);
      b.SetMaskColor(picture.mask);
    });
    for (const Shown& size : sizes) {
      Both([&](Button_XP& b) {
        b.SetPictureWidth(size.width);
        b.SetPictureHeight(size.height);
      });
      for (int32_t style = 0; style <= 4; ++style) {
        Both([style](Button_XP& b) { b.SetButtonStyle(style); });
        for (int s = 0; s < 6; ++s) {
          SCOPED_TRACE(::testing::Message() << picture.name << ", " << size.width << " x "
                                            << size.height << ", style " << style << ", "
                                            << kStateNames[s]);
          Enter(static_cast<State>(s));
          ASSERT_TRUE(Same()) << "as the look was made";
          Both([](Button_XP& b) { b.Refresh(); });
          ASSERT_TRUE(Same()) << "drawn again";
        }
      }
    }
  }
}

// A kept look is made anew when anything it depends on changes: the colour key, the picture
// (of the same size), its display size, the system colours of the disabled look, the surface's
// text colour; and a picture set again after another is drawn as itself.
TEST_F(ButtonXpKeptLooks, ChangesReachTheKeptLook) {
  const PictureRef red = testing::SolidBitmap(16, 16, RGB(200, 0, 0));
  const PictureRef green = testing::SolidBitmap(16, 16, RGB(0, 200, 0));
  const PictureRef keyed = testing::KeyedBitmap();
  const PictureRef icon = testing::TransparentIcon();
  struct Step {
    const char* name;
    std::function<void(Button_XP&)> act;
  };
  const Step steps[] = {
      {"keyed bitmap", [&](Button_XP& b) { b.SetPicture(keyed); }},
      {"key colour", [](Button_XP& b) { b.SetMaskColor(testing::kKeyColour); }},
      {"black key again", [](Button_XP& b) { b.SetMaskColor(RGB(0, 0, 0)); }},
      {"red picture", [&](Button_XP& b) { b.SetPicture(red); }},
      {"green picture", [&](Button_XP& b) { b.SetPicture(green); }},
      {"red picture again", [&](Button_XP& b) { b.SetPicture(red); }},
      {"display width", [](Button_XP& b) { b.SetPictureWidth(24); }},
      {"icon", [&](Button_XP& b) { b.SetPicture(icon); }},
      {"disabled", [](Button_XP& b) { b.SetEnabled(kFalse); }},
      {"fore colour while disabled", [](Button_XP& b) { b.SetForeColor(RGB(10, 120, 10)); }},
      {"keyed bitmap while disabled", [&](Button_XP& b) { b.SetPicture(keyed); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Both(step.act);
    EXPECT_TRUE(Same());
  }
  // The disabled look is embossed in the system's button colours.
  for (const COLORREF colour : {RGB(90, 60, 30), RGB(20, 200, 220)}) {
    SysColours colours{{COLOR_BTNSHADOW, colour}, {COLOR_BTNHIGHLIGHT, RGB(250, 240, 100)}};
    Both([](Button_XP& b) { b.Refresh(); });
    EXPECT_TRUE(Same()) << "button shadow " << std::hex << colour;
  }
  Both([](Button_XP& b) { b.Refresh(); });
  EXPECT_TRUE(Same()) << "the system's colours back";
}

// The kept form itself, on a patterned surface: a look that is an AND then an XOR of the
// surface (an opaque fill, an inversion, a copy through a mask) is kept from its second draw and
// paints what its steps paint, wherever it is drawn; one that mixes the surface's bits (a blend)
// is not kept and is drawn from its steps every time, each time as they draw it.
TEST(PictureLooks, KeepsWhatIsAnAndThenAnXorAndDrawsTheRestFromItsSteps) {
  constexpr int kSide = 64;
  struct Case {
    const char* name;
    PictureLooks::Steps steps;
    size_t kept;
  };
  const Case cases[] = {
      {"opaque fill",
       [](HDC dc, const RectI& at) {
         SetDCBrushColor(dc, RGB(10, 200, 30));
         const RECT area = ToRECT(at);
         FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
       },
       1},
      {"inversion beside a fill",
       [](HDC dc, const RectI& at) {
         PatBlt(dc, at.left, at.top, at.right - at.left, 4, DSTINVERT);
         SetPixelV(dc, at.left, at.bottom - 1, RGB(1, 2, 3));
       },
       1},
      {"blend with the surface",
       [](HDC dc, const RectI& at) {
         for (int y = at.top; y < at.bottom; ++y) {
           for (int x = at.left; x < at.right; ++x) {
             const COLORREF c = GetPixel(dc, x, y);
             SetPixelV(dc, x, y, RGB(GetRValue(c) / 2 + 60, GetGValue(c) / 2, GetBValue(c) / 2 + 9));
           }
         }
       },
       0},
  };
  // A surface as the control's: a memory DC with a bitmap compatible with the screen.
  struct Surface {
    Surface() {
      HDC screen = GetDC(nullptr);
      dc = CreateCompatibleDC(screen);
      bitmap = CreateCompatibleBitmap(screen, kSide, kSide);
      ReleaseDC(nullptr, screen);
      displaced = SelectObject(dc, bitmap);
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) SetPixelV(dc, x, y, testing::PatternAt(3 * x, 5 * y));
      }
    }
    ~Surface() {
      SelectObject(dc, displaced);
      DeleteObject(bitmap);
      DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ displaced;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface keptSurface, directSurface;
    HDC kept = keptSurface.dc;
    HDC direct = directSurface.dc;
    PictureLooks looks;
    PictureLookKey key;
    const auto picture = testing::SolidBitmap(1, 1, 0);
    key.picture = picture;
    key.rectWidth = key.shownWidth = 20;
    key.rectHeight = key.shownHeight = 12;
    bool first = true;
    for (const RectI at : {RectI{5, 6, 25, 18}, RectI{30, 40, 50, 52}, RectI{-4, 58, 16, 70}}) {
      looks.BeginRepaint();
      looks.Draw(kept, key, at, c.steps);
      looks.EndRepaint();
      c.steps(direct, at);
      EXPECT_EQ(looks.Kept(), first ? 0u : c.kept) << "a look drawn once is not worked out";
      first = false;
      EXPECT_EQ(SurfaceColours(kept, kSide, kSide), SurfaceColours(direct, kSide, kSide))
          << "at " << at.left << ", " << at.top;
    }
    looks.BeginRepaint();
    looks.EndRepaint();
    EXPECT_EQ(looks.Kept(), 0u) << "a repaint without the look";
  }
}

// What is kept goes with the picture and the control: the looks of the control's picture stay
// across its states (normal, silhouette, disabled), each kept once it is drawn again, and after
// 3,000 repaints across every look, no picture frees everything kept, as the control's end does:
// the process's GDI objects are then as before.
TEST(ButtonXpKeptLooksLifetime, KeptObjectsGoWithTheirLookPictureAndControl) {
  const PictureRef bitmap = testing::KeyedBitmap();
  const PictureRef icon = testing::TransparentIcon();
  const PictureRef hover = testing::SolidBitmap(24, 24, RGB(30, 60, 200));
  RecordingContainer host{kW, kH};
  Button_XP& button = host.Attach();
  button.InitProperties();
  // The system makes a few objects of its own for the first disabled look it draws, and keeps
  // them (Wine: two): they are made before the count starts.
  button.SetPicture(bitmap);
  button.SetEnabled(kFalse);
  button.SetEnabled(kTrue);
  button.SetPicture(nullptr);
  button.SetPictureHover(nullptr);
  const testing::GdiCount start = testing::CountGdi();

  struct Look {
    int32_t style;
    bool hovered, disabled;
    size_t kept;  // looks kept afterwards
  };
  // Style 2 hovered paints on its hover colour, which the picture's look keys on: the looks
  // are the picture at rest and hovered, the silhouette, and the disabled look once drawn again.
  const Look looks[] = {{4, false, false, 1}, {2, true, false, 3}, {2, false, false, 3},
                        {0, false, true, 3},  {2, true, true, 4}};
  button.SetPicture(bitmap);
  for (const Look& look : looks) {
    SCOPED_TRACE(::testing::Message() << "style " << look.style << " hovered " << look.hovered
                                      << " disabled " << look.disabled);
    button.TimerTick();
    button.SetEnabled(kTrue);
    button.SetButtonStyle(look.style);
    if (look.hovered) button.MouseMove(0, 0, 5, 5);
    button.SetEnabled(look.disabled ? kFalse : kTrue);
    EXPECT_EQ(PaintingProbe::KeptPictureLooks(button), look.kept);
  }

  int repaints = 0;
  for (int round = 0; repaints < 3000; ++round) {
    for (int32_t style = 0; style <= 4; ++style) {
      for (const PictureRef& picture : {bitmap, icon}) {
        button.TimerTick();
        button.MouseUp(2, 0, 500, 500);
        button.SetEnabled(kTrue);
        button.SetButtonStyle(style);
        button.SetPicture(picture);
        button.SetPictureHover(round % 2 == 0 ? hover : nullptr);
        button.SetPictureSize(round % 3 == 0 ? 0 : 1);
        for (int state = 0; state < 4; ++state) {
          if (state == 1) button.MouseMove(0, 0, 5, 5);
          if (state == 2) button.MouseDown(1, 0, 5, 5);
          if (state == 3) button.SetEnabled(kFalse);
          for (int i = 0; i < 8; ++i, ++repaints) button.Refresh();
        }
      }
    }
  }
  button.TimerTick();
  button.SetPicture(nullptr);
  button.SetPictureHover(nullptr);
  EXPECT_EQ(PaintingProbe::KeptPictureLooks(button), 0u);
  EXPECT_EQ(testing::CountGdi(), start) << "no picture";

  button.SetPicture(icon);
  button.SetEnabled(kFalse);
  button.Refresh();  // the disabled look drawn again: kept
  ASSERT_EQ(PaintingProbe::KeptPictureLooks(button), 1u);
  host.Destroy();
  EXPECT_EQ(testing::CountGdi(), start) << "the control gone";
}

}  // namespace
}  // namespace brindlemark
