// Loading a Button_XP into a real host window from the text form of its stored settings.
#include <gtest/gtest.h>

#include "controls/button_xp/load_button_xp.h"
#include "forms/font.h"
#include "main_window/cmd_save_settings.h"

namespace brindlemark {
namespace {

// The main window's own stored design of its Save button.
constexpr const char* kSaveButtonSettings = kCmdSaveSettings;

class LoadButtonXpTest : public ::testing::Test {
 protected:
  LoadButtonXpTest() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"BrindlemarkLoaderTestParent";
    RegisterClassW(&windowClass);
    parent = CreateWindowExW(0, windowClass.lpszClassName, L"parent", WS_POPUP, 0, 0, 400, 300,
                             nullptr, nullptr, windowClass.hInstance, nullptr);
    placement.parent = parent;
    placement.left = 120;
    placement.top = 2640;
    placement.width = 4335;
    placement.height = 375;
    placement.displayName = L"cmd_Save";
    placement.ambientFont = forms::Font::Create();
  }
  ~LoadButtonXpTest() override { DestroyWindow(parent); }
  HWND parent = nullptr;
  forms::UserControlPlacement placement;
};

TEST_F(LoadButtonXpTest, LoadsTheStoredSettingsOverTheDefaults) {
  ASSERT_NE(parent, nullptr);
  auto loaded = LoadButtonXp(placement, kSaveButtonSettings);
  ASSERT_TRUE(loaded) << loaded.error().message;
  Button_XP& button = *loaded->button;
  EXPECT_EQ(button.Caption(), L"Save");
  EXPECT_EQ(button.ButtonStyle(), 3);
  EXPECT_EQ(button.Enabled(), kFalse);
  EXPECT_FALSE(IsWindowEnabled(button.hwnd()));
  EXPECT_EQ(button.MousePointer(), 99);
  EXPECT_EQ(button.Font()->Name(), L"MS Sans Serif");
  EXPECT_EQ(button.Font()->Size(), 8.25f);
  EXPECT_EQ(button.Font()->Weight(), 400);
  EXPECT_EQ(button.Font()->Charset(), 238);
  EXPECT_EQ(button.OriginalPicSizeW(), 0);
  EXPECT_EQ(button.OriginalPicSizeH(), 0);
  EXPECT_EQ(button.AccessKeys(), L"");
  EXPECT_EQ(button.SoundClick(), L".\\resources\\click.wav");
  EXPECT_EQ(button.URL(), L"");
  EXPECT_EQ(button.Picture(), nullptr);
  EXPECT_EQ(button.version(), L"030102-15");
  // Placed in twips: 4335 x 375 twips are 289 x 25 pixels at 96 dots per inch.
  EXPECT_EQ(button.Width(), 289);
  EXPECT_EQ(button.Height(), 25);
  EXPECT_NE(button.Region(), nullptr);
  EXPECT_EQ(GetParent(button.hwnd()), parent);
}

// Through the real host's messages: a disabled button takes no click; enabled, one press and
// release give one Click, and a double click two.
TEST_F(LoadButtonXpTest, ClicksReachTheHostThroughItsWindow) {
  ButtonXpSystem quiet;
  quiet.playSound = [](const std::wstring&) { return true; };
  quiet.shellOpen = [](HWND, const std::wstring&) {};
  auto loaded = LoadButtonXp(placement, kSaveButtonSettings, quiet);
  ASSERT_TRUE(loaded) << loaded.error().message;
  int clicks = 0;
  loaded->host->SetEventHandler([&](std::wstring_view name, std::span<const EventArgument>) {
    clicks += name == L"Click" ? 1 : 0;
  });
  HWND window = loaded->button->hwnd();
  const LPARAM at = MAKELPARAM(10, 10);
  auto press = [&](UINT down) {
    SendMessageW(window, down, MK_LBUTTON, at);
    SendMessageW(window, WM_LBUTTONUP, 0, at);
  };

  // Disabled: the window itself is disabled, so the system delivers no click to it.
  EXPECT_FALSE(IsWindowEnabled(window));

  loaded->button->SetEnabled(kTrue);
  press(WM_LBUTTONDOWN);
  EXPECT_EQ(clicks, 1);
  press(WM_LBUTTONDOWN);
  press(WM_LBUTTONDBLCLK);
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(GetCapture(), nullptr);  // the double click's capture ended with its release
}

TEST_F(LoadButtonXpTest, BadSettingsLeaveNoWindow) {
  const char* const bad[] = {
      "not a bag",
      "BrindlemarkPropertyBag 1\nButtonStyle = text \"three\"\n",
      "BrindlemarkPropertyBag 1\nMousePointer = int16 50\n",  // a code the host refuses
  };
  for (const char* text : bad) {
    auto loaded = LoadButtonXp(placement, text);
    EXPECT_FALSE(loaded) << text;
    if (!loaded) {
      EXPECT_FALSE(loaded.error().message.empty());
    }
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr) << text;
  }
}

// A caption holds 65535 characters: one that long loads, a longer stored one is refused at load
// with its length named (measuring it for the layout once took the system tens of seconds).
TEST_F(LoadButtonXpTest, StoredCaptionsLongerThanACaptionHoldsAreRefused) {
  auto settings = [](size_t length) {
    return "BrindlemarkPropertyBag 1\nCaption = text \"" + std::string(length, 'a') + "\"\n";
  };
  auto longest = LoadButtonXp(placement, settings(65535));
  ASSERT_TRUE(longest) << longest.error().message;
  EXPECT_EQ(longest->button->Caption().size(), 65535u);
  DestroyWindow(longest->button->hwnd());

  auto tooLong = LoadButtonXp(placement, settings(65536));
  ASSERT_FALSE(tooLong);
  EXPECT_EQ(tooLong.error().message,
            "stored settings: \"Caption\": the stored text is 65536 characters long; a caption "
            "holds at most 65535");
  EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);

  // Characters are counted as the player counts them: 40,000 emoji are 40,000 characters, in
  // 80,000 UTF-16 units.
  std::string emoji;
  for (int i = 0; i < 40000; ++i) emoji += "\xF0\x9F\x98\x80";  // U+1F600
  auto wide = LoadButtonXp(
      placement, "BrindlemarkPropertyBag 1\nCaption = text \"" + emoji + "\"\n");
  ASSERT_FALSE(wide);
  EXPECT_EQ(wide.error().message,
            "stored settings: \"Caption\": the stored text is 40000 characters long (80000 "
            "UTF-16 units); a caption holds at most 65535 UTF-16 units");
  EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
}

}  // namespace
}  // namespace brindlemark
