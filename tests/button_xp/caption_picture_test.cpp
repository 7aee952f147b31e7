// Button_XP's caption and picture, read back from the control's own surface: the colour key,
// the pressed shift, the style 2 lift over its silhouette, the disabled looks, icons, pictures
// that are not drawn, a hover picture of another size, and the embossed caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"
#include "forms/picture.h"
#include "tests/button_xp/recording_container.h"
#include "tests/button_xp/test_pictures.h"
#include "tests/button_xp/test_system.h"

namespace brindlemark {

std::ostream& operator<<(std::ostream& out, const RectI& r);

namespace {

using testing::kIconColour;
using testing::kKeyColour;
using testing::kPictureColour;
using testing::RecordingContainer;
using testing::SysColours;

constexpr COLORREF kFace = RGB(240, 230, 140);       // BackColor of the tests
constexpr COLORREF kShadow = RGB(90, 60, 30);         // COLOR_BTNSHADOW while a test runs
constexpr COLORREF kHighlight = RGB(250, 240, 100);   // COLOR_BTNHIGHLIGHT
constexpr COLORREF kSilhouette = RGB(146, 146, 146);
constexpr COLORREF kBlue = RGB(30, 60, 200);

// Where a colour lies on the surface: its bounding box and how many pixels have it.
struct Found {
  RectI box;
  int count = 0;
};

// An 80 x 40 control in style 4 (no border) with no caption, on a face of kFace.
class ButtonXpContent : public ::testing::Test {
 protected:
  void SetUp() override {
    button.InitProperties();
    button.SetCaption(L"");
    button.SetButtonStyle(4);
    button.SetBackColor(kFace);
    button.SetPictureHover(nullptr);  // a new control's is an empty picture, which hovering shows
  }
  // Searches the content rectangle (inside every border and frame) or the given area.
  Found Find(COLORREF colour) const { return Find(colour, button.ContentRect()); }
  Found Find(COLORREF colour, const RectI& area) const {
    Found found{{area.right, area.bottom, area.left - 1, area.top - 1}, 0};
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        if (host.Pixel(x, y) != colour) continue;
        ++found.count;
        found.box.left = std::min(found.box.left, x);
        found.box.top = std::min(found.box.top, y);
        found.box.right = std::max(found.box.right, x + 1);
        found.box.bottom = std::max(found.box.bottom, y + 1);
      }
    }
    return found;
  }
  // Every pixel of the surface is the face.
  ::testing::AssertionResult Plain() const {
    const Found face = Find(kFace, kAll);
    if (face.count == kWidth * kHeight) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (kWidth * kHeight - face.count)
                                         << " pixels are not the face";
  }
  // The colour the surface was last filled with: the face of styles 0, 1, 4, and style 2's
  // background, hover or pressed colour.
  COLORREF Face() const { return SysColorToRGB(host.backColor); }
  COLORREF At(const RectI& picture, int x, int y) const {
    return host.Pixel(picture.left + x, picture.top + y);
  }
  void Hover() { button.MouseMove(0, 0, 5, 5); }
  void Press() { button.MouseDown(1, 0, 5, 5); }
  void Rest() {
    button.MouseUp(2, 0, 500, 500);  // the right button: released, no click
    button.TimerTick();              // the pointer is not over the hidden test window
    button.ExitFocus();
    button.SetEnabled(kTrue);
  }

  static constexpr int kWidth = 80;
  static constexpr int kHeight = 40;
  static constexpr RectI kAll{0, 0, kWidth, kHeight};
  RecordingContainer host{kWidth, kHeight};
  Button_XP& button = host.Attach();
};

// A bitmap's MaskColor pixels are left out and the face shows; black is left out only when it
// is the key. The picture is scaled from its own size to PictureWidth x PictureHeight.
TEST_F(ButtonXpContent, BitmapColourKey) {
  struct Case {
    COLORREF mask;
    int32_t pictureSize;  // 0: 16 x 16 as the picture, 1: 32 x 32, twice its size
    COLORREF blackQuarter, keyQuarter;
  };
  const Case cases[] = {
      {RGB(0, 0, 0), 0, kFace, kKeyColour},
      {kKeyColour, 0, RGB(0, 0, 0), kFace},
      {RGB(0, 0, 0), 1, kFace, kKeyColour},
      {kKeyColour, 1, RGB(0, 0, 0), kFace},
      {RGB(1, 2, 3), 0, RGB(0, 0, 0), kKeyColour},  // a colour the picture does not have
  };
  button.SetPicture(testing::KeyedBitmap());
  for (const Case& c : cases) {
    button.SetMaskColor(c.mask);
    button.SetPictureSize(c.pictureSize);
    const RectI at = button.PictureRect();
    const int half = (at.right - at.left) / 2;
    SCOPED_TRACE(::testing::Message() << "MaskColor " << std::hex << c.mask << " size "
                                      << std::dec << c.pictureSize << " at " << at);
    EXPECT_EQ(At(at, 1, 1), c.blackQuarter);
    EXPECT_EQ(At(at, half - 1, half - 1), c.blackQuarter);
    EXPECT_EQ(At(at, half, 0), c.keyQuarter);
    EXPECT_EQ(At(at, 2 * half - 1, half - 1), c.keyQuarter);
    const Found picture = Find(kPictureColour);
    EXPECT_EQ(picture.box, (RectI{at.left, at.top + half, at.right, at.bottom}));
    EXPECT_EQ(picture.count, 2 * half * half);
    EXPECT_EQ(host.Pixel(at.left - 1, at.top), kFace);
    EXPECT_EQ(host.Pixel(at.right, at.bottom - 1), kFace);
  }
}

// Pressed moves the picture one pixel right and down in every style but 2; in style 2 hovering
// lifts it 3 pixels up and left over a grey silhouette at its place, and holding the button
// down takes both away. g_PictureRect is the layout's again afterwards.
TEST_F(ButtonXpContent, PressedShiftAndHoverLift) {
  enum class State { kRest, kHovered, kPressed };
  struct Case {
    int32_t style;
    State state;
    int offset;
    bool silhouette;
  };
  const Case cases[] = {
      {0, State::kHovered, 0, false}, {0, State::kPressed, 1, false},
      {1, State::kHovered, 0, false}, {1, State::kPressed, 1, false},
      {2, State::kRest, 0, false},    {2, State::kHovered, -3, true},
      {2, State::kPressed, 0, false}, {3, State::kHovered, 0, false},
      {3, State::kPressed, 1, false}, {4, State::kRest, 0, false},
      {4, State::kHovered, 0, false}, {4, State::kPressed, 1, false},
  };
  button.SetPicture(testing::KeyedBitmap());
  button.SetPictureSize(0);
  const RectI layout = button.PictureRect();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style << " state "
                                      << static_cast<int>(c.state));
    Rest();
    button.SetButtonStyle(c.style);
    if (c.state != State::kRest) Hover();
    if (c.state == State::kPressed) Press();
    const int d = c.offset;
    const Found picture = Find(kPictureColour);
    // Rows 8-15 of the picture; where the lifted picture covers the silhouette it is on top.
    EXPECT_EQ(picture.box.left, layout.left + d);
    EXPECT_EQ(picture.box.top, layout.top + 8 + d);
    EXPECT_EQ(picture.box.right, layout.right + d);
    EXPECT_EQ(picture.box.bottom, layout.bottom + d);
    EXPECT_EQ(picture.count, 16 * 8);
    const Found grey = Find(kSilhouette);
    if (c.silhouette) {
      // The resting place's non-white pixels (key quarter and bottom rows, not the black
      // quarter, which MaskColor black leaves out) where the lifted picture does not cover them.
      EXPECT_EQ(At(layout, 14, 14), kSilhouette);
      EXPECT_EQ(At(layout, 2, 14), kSilhouette);
      EXPECT_EQ(At(layout, 14, 2), kSilhouette);
      EXPECT_EQ(grey.box, (RectI{layout.left, layout.top, layout.right, layout.bottom}));
      EXPECT_EQ(At(layout, 2, 2), Face());  // black at rest and lifted: left out twice
    } else {
      EXPECT_EQ(grey.count, 0);
    }
    EXPECT_EQ(button.PictureRect(), layout);
  }
}

// Disabled, the picture is drawn in the system's disabled look (embossed in the button shadow
// and highlight), lifted in style 2 while g_IsOver is still 1, but with no silhouette; pressed
// it moves as an enabled one does.
TEST_F(ButtonXpContent, DisabledPicture) {
  SysColours colours{{COLOR_BTNSHADOW, kShadow}, {COLOR_BTNHIGHLIGHT, kHighlight}};
  struct Case {
    int32_t style;
    bool hovered, pressed;
    int offset;
  };
  const Case cases[] = {
      {2, false, false, 0},
      {2, true, false, -3},
      {0, true, false, 0},
      {0, true, true, 1},
      {2, true, true, 0},
  };
  button.SetPicture(testing::KeyedBitmap());
  button.SetPictureSize(0);
  const RectI layout = button.PictureRect();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style << " hovered " << c.hovered
                                      << " pressed " << c.pressed);
    Rest();
    button.SetButtonStyle(c.style);
    if (c.hovered) Hover();
    if (c.pressed) Press();
    button.SetEnabled(kFalse);
    ASSERT_EQ(button.IsOver(), c.hovered ? 1 : 0);
    const int d = c.offset;
    // The shadow covers the picture's non-white pixels: all but the black quarter, which the
    // key (black) turned white.
    const Found shadow = Find(kShadow);
    EXPECT_EQ(shadow.box, (RectI{layout.left + d, layout.top + d, layout.right + d,
                                 layout.bottom + d}));
    EXPECT_EQ(shadow.count, 16 * 16 - 8 * 8);
    EXPECT_EQ(At(layout, d + 16, d + 16), kHighlight);  // the emboss one pixel right and down
    EXPECT_EQ(At(layout, d + 2, d + 2), Face());
    EXPECT_EQ(Find(kSilhouette).count, 0);
    EXPECT_EQ(Find(kPictureColour).count, 0);
  }
}

// An icon is drawn with its own transparency, whatever MaskColor says; its disabled look and
// its silhouette leave out the black around it.
TEST_F(ButtonXpContent, IconTransparency) {
  SysColours colours{{COLOR_BTNSHADOW, kShadow}, {COLOR_BTNHIGHLIGHT, kHighlight}};
  button.SetPicture(testing::TransparentIcon());
  EXPECT_EQ(button.OriginalPicSizeW(), 16);
  button.SetPictureSize(0);
  const RectI at = button.PictureRect();
  for (COLORREF mask : {RGB(0, 0, 0), kIconColour, kFace}) {
    SCOPED_TRACE(::testing::Message() << "MaskColor " << std::hex << mask);
    button.SetMaskColor(mask);
    EXPECT_EQ(At(at, 3, 3), kFace);
    EXPECT_EQ(At(at, 3, 12), kFace);
    EXPECT_EQ(At(at, 12, 3), RGB(0, 0, 0));
    const Found icon = Find(kIconColour);
    EXPECT_EQ(icon.box, (RectI{at.left + 8, at.top + 8, at.right, at.bottom}));
    EXPECT_EQ(icon.count, 8 * 8);
  }
  button.SetMaskColor(0);
  button.SetPictureSize(1);  // twice its size
  const RectI big = button.PictureRect();
  EXPECT_EQ(Find(kIconColour).box, (RectI{big.left + 16, big.top + 16, big.right, big.bottom}));
  EXPECT_EQ(At(big, 8, 8), kFace);

  button.SetPictureSize(0);
  button.SetEnabled(kFalse);
  const Found shadow = Find(kShadow);
  EXPECT_EQ(shadow.box, (RectI{at.left + 8, at.top, at.right, at.bottom}));
  EXPECT_EQ(At(at, 3, 3), kFace);  // not the black of the working bitmap
  EXPECT_EQ(At(at, 3, 12), kFace);
  EXPECT_EQ(Find(RGB(0, 0, 0)).count, 0);

  button.SetEnabled(kTrue);
  button.SetButtonStyle(2);
  Hover();
  const COLORREF hoverFace = Face();
  EXPECT_EQ(At(at, 14, 14), kSilhouette);  // below the lifted icon
  EXPECT_EQ(At(at, 14, 2), kSilhouette);   // the icon's black is silhouette too
  EXPECT_EQ(At(at, 2, 14), hoverFace);     // transparent: neither black nor grey
  EXPECT_EQ(Find(kIconColour).box, (RectI{at.left + 5, at.top + 5, at.right - 3, at.bottom - 3}));
}

// A hover picture of another size is cut to, or placed in the corner of, the normal picture's
// size before scaling; the rest of that area is black, left out only when MaskColor is black.
TEST_F(ButtonXpContent, HoverPictureOfAnotherSize) {
  struct Case {
    int side;
    COLORREF mask;
    COLORREF uncovered;
  };
  const Case cases[] = {{8, RGB(0, 0, 0), kFace}, {8, kKeyColour, RGB(0, 0, 0)},
                        {24, RGB(0, 0, 0), kFace}};
  button.SetPicture(testing::KeyedBitmap());  // 16 x 16, shown at 32 x 32
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hover picture " << c.side << " MaskColor " << std::hex
                                      << c.mask);
    Rest();
    button.SetMaskColor(c.mask);
    button.SetPictureHover(testing::SolidBitmap(c.side, c.side, kBlue));
    Hover();
    const RectI at = button.PictureRect();
    const int shown = std::min(c.side, 16) * 2;
    const Found blue = Find(kBlue);
    EXPECT_EQ(blue.box, (RectI{at.left, at.top, at.left + shown, at.top + shown}));
    EXPECT_EQ(blue.count, shown * shown);
    if (shown < 32) {
      EXPECT_EQ(At(at, 31, 31), c.uncovered);
    }
    EXPECT_EQ(Find(kPictureColour).count, 0);
  }
}

// A hover picture on a control whose Picture was never set: OriginalPicSizeW x H is 0 x 0, and
// nothing is drawn, bitmap or icon; the layout still sets the picture's place aside.
TEST_F(ButtonXpContent, HoverPictureWithoutOwnSizeDrawsNothing) {
  ASSERT_EQ(button.OriginalPicSizeW(), 0);
  for (PictureRef hover : {testing::SolidBitmap(8, 8, kBlue), testing::TransparentIcon()}) {
    Rest();
    button.SetPictureHover(hover);
    Hover();
    ASSERT_EQ(button.Picture(), hover);
    EXPECT_EQ(button.PictureRect().right - button.PictureRect().left, 32);
    EXPECT_TRUE(Plain());
  }
}

// A display size with no area draws nothing, and neither does one beyond 4096 x 4096 pixels in
// area (stored settings can ask for any size); up to that it is drawn.
TEST_F(ButtonXpContent, DisplaySizesThatDrawNothing) {
  struct Case {
    int32_t width, height;
    bool drawn;
  };
  const Case cases[] = {{0, 16, false},      {16, -1, false},      {4096, 4096, true},
                        {4097, 4096, false}, {20000, 20000, false}};
  for (PictureRef picture : {testing::KeyedBitmap(), testing::TransparentIcon()}) {
    button.SetPicture(picture);
    for (const Case& c : cases) {
      if (c.drawn && picture->Type() == forms::kPictureIcon) continue;
      SCOPED_TRACE(::testing::Message() << "type " << picture->Type() << " " << c.width << " x "
                                        << c.height);
      button.SetPictureWidth(c.width);
      button.SetPictureHeight(c.height);
      EXPECT_EQ(Plain(), !c.drawn);
      if (c.drawn) continue;  // a large picture costs a quarter of a second a look
      button.SetEnabled(kFalse);
      EXPECT_TRUE(Plain());
      button.SetEnabled(kTrue);
    }
  }
}

// A metafile, an empty picture and no picture draw nothing, in any look, and g_PictureRect
// stays the layout's.
TEST_F(ButtonXpContent, PicturesThatAreNotDrawn) {
  auto empty = forms::Picture::NewEmpty();
  ASSERT_TRUE(empty);
  for (PictureRef picture : {testing::MetafilePicture(), *empty, PictureRef{}}) {
    SCOPED_TRACE(::testing::Message() << "picture type "
                                      << (picture ? picture->Type() : -1));
    Rest();
    button.SetPicture(picture);
    const RectI layout = button.PictureRect();
    EXPECT_TRUE(Plain());
    Press();
    EXPECT_TRUE(Plain());
    EXPECT_EQ(button.PictureRect(), layout);
    Rest();
    button.SetEnabled(kFalse);
    EXPECT_TRUE(Plain());
  }
}

// A picture larger than the control reaches past the content rectangle and is clipped by the
// surface.
TEST_F(ButtonXpContent, LargerPictureIsClipped) {
  button.SetPicture(testing::KeyedBitmap());
  button.SetPictureWidth(160);  // ten times its size: each quarter 80 x 80
  button.SetPictureHeight(160);
  const RectI at = button.PictureRect();
  ASSERT_EQ(at, (RectI{-40, -60, 120, 100}));
  EXPECT_EQ(host.Pixel(0, 0), kFace);       // black quarter, left out
  EXPECT_EQ(host.Pixel(39, 19), kFace);
  EXPECT_EQ(host.Pixel(40, 0), kKeyColour);
  EXPECT_EQ(host.Pixel(79, 19), kKeyColour);
  EXPECT_EQ(Find(kPictureColour, kAll).box, (RectI{0, 20, kWidth, kHeight}));
}

// The caption: shifted one pixel right and down while pressed in every style but 2 and never
// lifted; disabled it is embossed, the highlight one pixel right and down under the shadow at
// its place, and the text colour is the fore colour again afterwards. An empty caption leaves
// the text colour alone.
TEST_F(ButtonXpContent, CaptionLooks) {
  SysColours colours{{COLOR_BTNSHADOW, kShadow}, {COLOR_BTNHIGHLIGHT, kHighlight}};
  button.SetForeColor(RGB(0, 0, 0));
  button.SetBackColor(RGB(255, 255, 255));
  button.SetCaption(L"&Save");
  button.SetPicture(nullptr);  // not the new control's empty normal picture, which takes room
  // The caption's ink, inside the content rectangle (borders and frames lie outside it).
  auto ink = [&] {
    std::vector<POINT> points;
    const RectI content = button.ContentRect();
    for (int y = content.top; y < content.bottom; ++y) {
      for (int x = content.left; x < content.right; ++x) {
        if (host.Pixel(x, y) == RGB(0, 0, 0)) points.push_back({x, y});
      }
    }
    return points;
  };
  const std::vector<POINT> rest = ink();
  ASSERT_GT(rest.size(), 20u);
  const RectI caption = button.CaptionRect();

  struct Case {
    int32_t style;
    bool hovered, pressed;
    int offset;
  };
  const Case cases[] = {{0, false, true, 1}, {1, false, true, 1}, {2, false, true, 0},
                        {3, false, true, 1}, {4, false, true, 1}, {2, true, false, 0},
                        {0, true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style);
    Rest();
    button.SetButtonStyle(c.style);
    if (c.hovered) Hover();
    if (c.pressed) Press();
    std::vector<POINT> moved;
    for (POINT p : rest) moved.push_back({p.x + c.offset, p.y + c.offset});
    const std::vector<POINT> now = ink();
    ASSERT_EQ(now.size(), moved.size());
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_TRUE(now[i].x == moved[i].x && now[i].y == moved[i].y)
          << "ink pixel " << i << " at " << now[i].x << ", " << now[i].y << " expected at "
          << moved[i].x << ", " << moved[i].y;
    }
    EXPECT_EQ(button.CaptionRect(), caption);
  }

  Rest();
  button.SetButtonStyle(4);
  button.SetEnabled(kFalse);
  int highlights = 0;
  for (POINT p : rest) {
    EXPECT_EQ(host.Pixel(p.x, p.y), kShadow) << p.x << ", " << p.y;
    const COLORREF below = host.Pixel(p.x + 1, p.y + 1);
    if (below != kShadow) {
      EXPECT_EQ(below, kHighlight) << p.x + 1 << ", " << p.y + 1;
      ++highlights;
    }
  }
  EXPECT_GT(highlights, 10);
  EXPECT_EQ(Find(RGB(0, 0, 0)).count, 0);
  EXPECT_EQ(GetTextColor(host.SurfaceDc()), RGB(0, 0, 0));
  button.SetForeColor(0x80000008);  // COLOR_WINDOWTEXT, translated when put back
  EXPECT_EQ(GetTextColor(host.SurfaceDc()), GetSysColor(COLOR_WINDOWTEXT));

  button.SetEnabled(kTrue);
  button.SetCaption(L"");
  SetTextColor(host.SurfaceDc(), RGB(1, 2, 3));
  button.Refresh();
  EXPECT_EQ(GetTextColor(host.SurfaceDc()), RGB(1, 2, 3));
}

}  // namespace
}  // namespace brindlemark
