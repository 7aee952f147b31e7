// Button_XP painting in the real host window: the host's surface translates colours by the
// painters' rule, the see-through background copies a parent picture given after creation,
// each finished image reaches the window once, the caption is drawn over the face without
// blotting it, and thousands of repaints, with pictures in every look, leave no GDI object
// behind.
#include <algorithm>
#include <vector>

#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"
#include "forms/font.h"
#include "forms/picture.h"
#include "tests/button_xp/test_pictures.h"
#include "tests/button_xp/test_system.h"
#include "tests/forms_host/host_fixture.h"

namespace brindlemark::forms::testing {
namespace {

using brindlemark::testing::CountGdi;
using brindlemark::testing::GdiCount;
using brindlemark::testing::PatternPicture;

class ButtonXpPaintWindow : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    if (HasFatalFailure()) return;
    ButtonXpSystem silent;
    silent.playSound = [](const std::wstring&) { return true; };
    silent.shellOpen = [](HWND, const std::wstring&) {};
    auto control = std::make_unique<Button_XP>(silent);
    button_ = control.get();
    UserControlPlacement placement;
    placement.parent = top_;
    placement.left = 300;  // 100 x 25 pixels at (20, 10)
    placement.top = 150;
    placement.width = 1500;
    placement.height = 375;
    placement.displayName = L"cmd_Save";
    placement.ambientFont = Font::Create();
    host_ = UserControlHost::Create(placement, std::move(control));
    ASSERT_NE(host_, nullptr);
    ASSERT_TRUE(host_->InitNew());
    button_->SetCaption(L"");
  }
  COLORREF Pixel(int x, int y) const { return GetPixel(host_->Image().Dc(), x, y); }
  bool Invalid() const { return GetUpdateRect(host_->Hwnd(), nullptr, FALSE) != FALSE; }

  Button_XP* button_ = nullptr;
};

// A colour value above FFFFFF is a system colour whatever its high bit says: the host's clear
// and the painters agree on it.
TEST_F(ButtonXpPaintWindow, SurfaceClearsToTheColourThePaintersTranslate) {
  button_->SetButtonStyle(4);  // the background of style 0, without a border over its edges
  for (uint32_t colour : {0x8000000Fu, 0x0100000Fu, 0x7F000005u, 0x01000000u, 0x00123456u}) {
    button_->SetBackColor(colour);
    EXPECT_EQ(Pixel(50, 12), SysColorToRGB(colour)) << std::hex << colour;
    EXPECT_EQ(Pixel(0, 0), SysColorToRGB(colour)) << std::hex << colour;
  }
  EXPECT_EQ(SysColorToRGB(0x0100000F), GetSysColor(COLOR_BTNFACE));
}

// The parent's picture and scale unit, given after creation, are what the see-through
// background copies from, at the control's place in its parent. A parent unit that cannot be
// turned into pixels loses the place, not the copy.
TEST_F(ButtonXpPaintWindow, SeeThroughCopiesTheParentPictureGivenLater) {
  button_->SetButtonStyle(4);  // the background of style 0, without a border over its edges
  button_->SetTransparentBG(kTrue);
  EXPECT_EQ(Pixel(0, 0), GetSysColor(COLOR_BTNFACE));  // no picture yet

  host_->SetParentPicture(PatternPicture(200, 100));
  for (ScaleUnit unit : {ScaleUnit::kTwips, ScaleUnit::kPixels, ScaleUnit::kPoints}) {
    host_->SetParentScaleUnit(unit);
    button_->Refresh();
    EXPECT_EQ(Pixel(0, 0), RGB(20, 10, 77)) << static_cast<int>(unit);
    EXPECT_EQ(Pixel(99, 24), RGB(119, 34, 77)) << static_cast<int>(unit);
  }
  host_->SetParentScaleUnit(ScaleUnit::kUser);
  button_->Refresh();
  EXPECT_EQ(Pixel(0, 0), RGB(0, 0, 77));
  EXPECT_EQ(Pixel(99, 24), RGB(99, 24, 77));
}

// While the persistent image is on, nothing reaches the window; switching it off shows the
// finished image at once, copied to the window (as the system's own buttons paint a change of
// state), or at the paint already on its way. With it off, a clear shows at the next paint.
TEST_F(ButtonXpPaintWindow, ShowsEachFinishedImageAtOnceOrAtThePaintOnItsWay) {
  const auto shown = [&](int x, int y) {
    HDC window = GetDC(host_->Hwnd());
    const COLORREF pixel = GetPixel(window, x, y);
    ReleaseDC(host_->Hwnd(), window);
    return pixel;
  };
  UpdateWindow(host_->Hwnd());
  ASSERT_FALSE(Invalid());
  const COLORREF before = shown(50, 12);
  host_->SetPersistentImage(true);
  host_->Clear();
  host_->SetSurfaceBackColor(0x00FF0000);
  (void)host_->SurfaceDc();
  ASSERT_NE(Pixel(50, 12), before);
  EXPECT_FALSE(Invalid());
  EXPECT_EQ(shown(50, 12), before) << "shown before it was finished";
  host_->SetPersistentImage(false);
  EXPECT_FALSE(Invalid()) << "no paint is needed for it";
  EXPECT_EQ(shown(50, 12), Pixel(50, 12));
  button_->Refresh();
  EXPECT_FALSE(Invalid());
  EXPECT_EQ(shown(50, 12), Pixel(50, 12));
  ASSERT_NE(Pixel(50, 12), RGB(0, 0, 255)) << "the repaint paints the face";

  // Drawn with the image off: at the next paint, which then also shows what a repaint finishes
  // meanwhile.
  host_->Clear();
  EXPECT_TRUE(Invalid());
  host_->SetPersistentImage(true);
  host_->SetSurfaceBackColor(0x000000FF);
  host_->SetPersistentImage(false);
  EXPECT_TRUE(Invalid());
  UpdateWindow(host_->Hwnd());
  EXPECT_FALSE(Invalid());
  EXPECT_EQ(shown(50, 12), RGB(255, 0, 0));
}

// The rounded shape is cut anew at each resize, and what it cuts off shows the parent again
// (the parent repaints it), never what the face had painted there: narrower, then wider again.
TEST_F(ButtonXpPaintWindow, WhatTheRoundedShapeCutsOffShowsTheParent) {
  button_->SetButtonStyle(3);
  const COLORREF parent = GetSysColor(COLOR_WINDOW);
  const auto settled = [&] {
    return GetUpdateRect(top_, nullptr, FALSE) == FALSE &&
           GetUpdateRect(host_->Hwnd(), nullptr, FALSE) == FALSE;
  };
  // The window's place in the parent is (20, 10); its corners lose two pixels of the top and
  // bottom rows and one more of the side columns.
  const auto cornersShowTheParent = [&](int width) {
    HDC dc = GetDC(top_);
    const int right = 20 + width - 1, bottom = 10 + 25 - 1;
    const POINT cut[] = {{20, 10},    {21, 10},     {20, 11},        {right, 10}, {right - 1, 10},
                         {right, 11}, {20, bottom}, {right, bottom}, {right - 1, bottom}};
    int wrong = 0;
    for (const POINT& p : cut) wrong += GetPixel(dc, p.x, p.y) != parent;
    const bool faceBeside = GetPixel(dc, right - 2, 10) != parent;  // the face's own frame
    ReleaseDC(top_, dc);
    return wrong == 0 && faceBeside;
  };
  ASSERT_TRUE(PumpUntil(settled));
  ASSERT_TRUE(cornersShowTheParent(100));
  for (const int width : {99, 97, 98, 100}) {
    SCOPED_TRACE(width);
    host_->SetOuterWidth(static_cast<float>(width * 15));  // twips at 96 dots an inch
    ASSERT_EQ(button_->Width(), width);
    ASSERT_TRUE(PumpUntil(settled));
    EXPECT_TRUE(cornersShowTheParent(width));
  }
}

// Thousands of repaints in every style and state, the see-through copy included, leave the
// process's GDI objects as they were. Each state is repainted a few times first, for what the
// system makes once and keeps (the focus rectangle's brush, font caches).
TEST_F(ButtonXpPaintWindow, RepaintsLeaveNoGdiObjectBehind) {
  host_->SetParentPicture(PatternPicture(200, 100));
  button_->SetCaption(L"Save");
  int repaints = 0;
  for (int32_t style : {0, 1, 2, 3, 4}) {
    for (int16_t transparent : {kFalse, kTrue}) {
      for (int state = 0; state < 5; ++state) {
        button_->SetButtonStyle(style);
        button_->SetTransparentBG(transparent);
        button_->SetEnabled(state == 4 ? kFalse : kTrue);
        if (state == 1) button_->MouseMove(0, 0, 5, 5);
        if (state == 2) button_->MouseDown(1, 0, 5, 5);
        if (state == 3) button_->EnterFocus();
        for (int i = 0; i < 5; ++i) button_->Refresh();
        const GdiCount before = CountGdi();
        for (int i = 0; i < 100; ++i, ++repaints) button_->Refresh();
        const GdiCount after = CountGdi();
        EXPECT_EQ(after.objects, before.objects) << style << " " << transparent << " " << state;
        EXPECT_EQ(after.highestSlot, before.highestSlot)
            << "style " << style << " TransparentBG " << transparent << " state " << state;
        button_->MouseUp(2, 0, 500, 500);
        button_->ExitFocus();
      }
    }
  }
  EXPECT_EQ(repaints, 5000);
}

// The host's surface draws text transparently: over a see-through background every pixel of
// the caption's rectangle is either the caption's ink or the parent's picture.
TEST_F(ButtonXpPaintWindow, CaptionDoesNotBlotTheFace) {
  host_->SetParentPicture(PatternPicture(200, 100));
  button_->SetButtonStyle(0);
  button_->SetTransparentBG(kTrue);
  button_->SetForeColor(0x00000000);
  button_->SetCaption(L"Save");
  EXPECT_EQ(GetBkMode(host_->Image().Dc()), TRANSPARENT);
  const RectI at = button_->CaptionRect();
  int ink = 0, other = 0;
  for (int y = at.top; y < at.bottom; ++y) {
    for (int x = at.left; x < at.right; ++x) {
      const COLORREF pixel = Pixel(x, y);
      if (pixel == 0) {
        ++ink;
      } else if (pixel != RGB(20 + x, 10 + y, 77)) {
        ++other;
      }
    }
  }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(other, 0);
}

// Pictures in every style and look (normal, hovered, pressed, disabled, disabled while the
// pointer is over it) leave the process's GDI objects as they were: a keyed bitmap, an icon,
// and a bitmap with a hover bitmap of another size.
TEST_F(ButtonXpPaintWindow, PictureRepaintsLeaveNoGdiObjectBehind) {
  using brindlemark::testing::KeyedBitmap;
  using brindlemark::testing::SolidBitmap;
  using brindlemark::testing::TransparentIcon;
  struct Pictures {
    PictureRef normal, hover;
    uint32_t mask;
  };
  const Pictures pictures[] = {{KeyedBitmap(), nullptr, 0},
                               {TransparentIcon(), nullptr, 0},
                               {KeyedBitmap(), SolidBitmap(8, 24, RGB(30, 60, 200)),
                                brindlemark::testing::kKeyColour}};
  button_->SetCaption(L"Save");
  RECT place{};
  GetWindowRect(host_->Hwnd(), &place);
  int repaints = 0;
  for (const Pictures& p : pictures) {
    button_->SetPicture(p.normal);
    button_->SetPictureHover(p.hover);
    button_->SetMaskColor(p.mask);
    for (int32_t style : {0, 1, 2, 3, 4}) {
      for (int look = 0; look < 5; ++look) {
        const bool over = look == 1 || look == 2 || look == 4;
        // The pointer on the control for the hovered looks, so that the hover timer keeps them.
        if (over) SetCursorPos(place.left + 5, place.top + 5);
        button_->SetButtonStyle(style);
        if (over) button_->MouseMove(0, 0, 5, 5);
        if (look == 2) button_->MouseDown(1, 0, 5, 5);
        if (look >= 3) button_->SetEnabled(kFalse);
        for (int i = 0; i < 5; ++i) button_->Refresh();
        const GdiCount before = CountGdi();
        for (int i = 0; i < 40; ++i, ++repaints) button_->Refresh();
        const GdiCount after = CountGdi();
        EXPECT_EQ(after.objects, before.objects) << style << " " << look;
        EXPECT_EQ(after.highestSlot, before.highestSlot)
            << "picture type " << p.normal->Type() << " style " << style << " look " << look;
        EXPECT_EQ(button_->IsOver(), over ? 1 : 0) << "style " << style << " look " << look;
        button_->SetEnabled(kTrue);
        button_->MouseUp(2, 0, 500, 500);
        SetCursorPos(place.right + 300, place.bottom + 300);
        button_->TimerTick();  // the pointer is away: the normal picture again
      }
    }
  }
  EXPECT_EQ(repaints, 3000);
}

}  // namespace
}  // namespace brindlemark::forms::testing
