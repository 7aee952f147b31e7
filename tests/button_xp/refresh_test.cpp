// Button_XP's repaint, read back from the control's own surface: the dotted focus rectangle on
// the focus rectangle of the control in every style but the rounded one and only with
// ShowFocusRect, drawn over the picture, and the caption drawn over it.
#include <gtest/gtest.h>

#include <vector>

#include "controls/button_xp/button_xp.h"
#include "tests/button_xp/recording_container.h"
#include "tests/button_xp/test_pictures.h"

namespace brindlemark {
namespace {

using testing::RecordingContainer;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

std::vector<COLORREF> Snapshot(RecordingContainer& host, int width, int height) {
  std::vector<COLORREF> image;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.push_back(host.Pixel(x, y));
  }
  return image;
}

// A focused 100 x 25 control: ShowFocusRect adds the dotted rectangle on (4, 4, 96, 21) and
// changes nothing else; the rounded style shows none (its focus ring instead).
TEST(ButtonXpRefresh, FocusRectangleOnTheFocusRectInEveryStyleButTheRounded) {
  RecordingContainer host{100, 25};
  Button_XP& button = host.Attach();
  button.InitProperties();
  button.SetCaption(L"");
  button.SetBackColor(kWhite);
  button.Resize();
  button.EnterFocus();
  for (int32_t style : {0, 1, 2, 3, 4}) {
    button.SetButtonStyle(style);
    button.SetShowFocusRect(kFalse);
    const std::vector<COLORREF> without = Snapshot(host, 100, 25);
    button.SetShowFocusRect(kTrue);
    const std::vector<COLORREF> with = Snapshot(host, 100, 25);
    int sides[4] = {0, 0, 0, 0};  // left, top, right, bottom
    int elsewhere = 0;
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (with[static_cast<size_t>(y * 100 + x)] == without[static_cast<size_t>(y * 100 + x)]) {
          continue;
        }
        const bool across = x >= 4 && x <= 95, down = y >= 4 && y <= 20;
        if (x == 4 && down) ++sides[0];
        else if (y == 4 && across) ++sides[1];
        else if (x == 95 && down) ++sides[2];
        else if (y == 20 && across) ++sides[3];
        else ++elsewhere;
      }
    }
    EXPECT_EQ(elsewhere, 0) << "style " << style;
    if (style == 3) {
      EXPECT_EQ(with, without) << "the rounded style draws no dotted rectangle";
    } else {
      // Dotted: about every other pixel of each side.
      EXPECT_GT(sides[0], 5) << "style " << style;
      EXPECT_GT(sides[1], 35) << "style " << style;
      EXPECT_GT(sides[2], 5) << "style " << style;
      EXPECT_GT(sides[3], 35) << "style " << style;
    }
  }
}

// The focus rectangle is drawn after the picture: where a picture lies under its dotted line,
// the line shows on the picture.
TEST(ButtonXpRefresh, FocusRectangleIsDrawnOverThePicture) {
  RecordingContainer host{100, 25};
  Button_XP& button = host.Attach();
  button.InitProperties();
  button.SetButtonStyle(4);
  button.SetCaption(L"");
  button.SetBackColor(kWhite);
  button.SetPicture(testing::SolidBitmap(60, 40, RGB(200, 30, 40)));
  button.SetPictureWidth(60);  // at (20, -7): over rows 4 and 20 from column 20 to 79
  button.SetPictureHeight(40);
  button.EnterFocus();
  button.SetShowFocusRect(kFalse);
  const std::vector<COLORREF> without = Snapshot(host, 100, 25);
  ASSERT_EQ(without[4 * 100 + 50], RGB(200, 30, 40));
  button.SetShowFocusRect(kTrue);
  const std::vector<COLORREF> with = Snapshot(host, 100, 25);
  int dotsOnThePicture = 0;
  for (int y : {4, 20}) {
    for (int x = 20; x < 80; ++x) {
      const size_t at = static_cast<size_t>(y * 100 + x);
      dotsOnThePicture += with[at] != without[at] ? 1 : 0;
    }
  }
  EXPECT_GT(dotsOnThePicture, 40);  // about every other pixel of 2 x 60
}

// A caption that reaches over the focus rectangle is drawn after it: every pixel of full ink
// stays ink where the dotted line runs.
TEST(ButtonXpRefresh, CaptionIsDrawnOverTheFocusRectangle) {
  RecordingContainer host{60, 25};
  Button_XP& button = host.Attach();
  button.InitProperties();
  button.SetButtonStyle(4);
  button.SetBackColor(kWhite);
  button.SetForeColor(kBlack);
  button.SetCaption(L"Save the four slots");  // wraps to more lines than the 17 rows inside
  const std::vector<COLORREF> unfocused = Snapshot(host, 60, 25);
  button.EnterFocus();
  const std::vector<COLORREF> focused = Snapshot(host, 60, 25);
  int inkOnTheLine = 0;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 60; ++x) {
      const size_t at = static_cast<size_t>(y * 60 + x);
      if (unfocused[at] != kBlack) continue;
      EXPECT_EQ(focused[at], kBlack) << "(" << x << ", " << y << ")";
      const bool onLine = ((y == 4 || y == 20) && x >= 4 && x <= 55) ||
                          ((x == 4 || x == 55) && y >= 4 && y <= 20);
      inkOnTheLine += onLine ? 1 : 0;
    }
  }
  EXPECT_GT(inkOnTheLine, 3);
}

}  // namespace
}  // namespace brindlemark
