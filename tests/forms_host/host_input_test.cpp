// Real input through the system's queue, and the events the host makes of it: the argument
// conventions, capture, double clicks, keys, focus and access keys.
#include "tests/forms_host/host_fixture.h"

namespace brindlemark::forms::testing {
namespace {

using std::chrono::milliseconds;
using Events = std::vector<std::wstring>;

class HostInput : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(Place(), nullptr);  // 100 x 40 pixels at (20, 20) of the top window
    MoveMouseTo(ClientToScreenPoint(10, 7));
    ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseMove") > 0; }));
    recording_->events.clear();
  }

  // Presses and releases `button` at client (x, y), with `keys` held, and waits for the
  // release to reach the control.
  void Click(int16_t button, int x, int y, std::initializer_list<WORD> keys = {}) {
    for (WORD key : keys) Key(key, true);
    MoveMouseTo(ClientToScreenPoint(x, y));
    MouseButton(button, true);
    MouseButton(button, false);
    for (WORD key : keys) Key(key, false);
    ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseUp") > 0; }));
  }
};

// Button 1/2/4 and Shift bits 1/2/4, positions in pixels from the control's corner.
TEST_F(HostInput, MouseArgumentConventions) {
  struct Case {
    int16_t button;
    std::initializer_list<WORD> keys;
    Events expected;
  };
  const Case cases[] = {
      {1, {}, {L"MouseDown 1 0 10 7", L"MouseUp 1 0 10 7"}},
      {2, {}, {L"MouseDown 2 0 10 7", L"MouseUp 2 0 10 7"}},
      {4, {}, {L"MouseDown 4 0 10 7", L"MouseUp 4 0 10 7"}},
      {1, {VK_SHIFT}, {L"MouseDown 1 1 10 7", L"MouseUp 1 1 10 7"}},
      {1, {VK_CONTROL}, {L"MouseDown 1 2 10 7", L"MouseUp 1 2 10 7"}},
      {1, {VK_SHIFT, VK_CONTROL, VK_MENU}, {L"MouseDown 1 7 10 7", L"MouseUp 1 7 10 7"}},
  };
  for (const Case& c : cases) {
    recording_->events.clear();
    Click(c.button, 10, 7, c.keys);
    EXPECT_EQ(recording_->Only({L"MouseDown", L"MouseUp"}), c.expected) << c.button;
    EXPECT_EQ(GetCapture(), nullptr) << "capture outlived the release";
  }
}

// Moves carry the buttons held as a bit set; the surface's unit applies to positions.
TEST_F(HostInput, MoveWhileHeldAndTwipsPositions) {
  MouseButton(1, true);
  MoveMouseTo(ClientToScreenPoint(30, 12));
  ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseMove") > 0; }));
  EXPECT_EQ(recording_->Only({L"MouseMove"}).back(), L"MouseMove 1 0 30 12");
  MouseButton(1, false);
  ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseUp") > 0; }));

  host_->SetSurfaceScaleUnit(ScaleUnit::kTwips);
  recording_->events.clear();
  Click(1, 2, 3);
  EXPECT_EQ(recording_->Only({L"MouseUp"}), (Events{L"MouseUp 1 0 30 45"}));
}

// A press captures the mouse: the release outside still reaches the control, with the position
// outside, and the capture ends with it.
TEST_F(HostInput, ReleaseOutsideReachesTheControl) {
  MoveMouseTo(ClientToScreenPoint(10, 7));
  MouseButton(1, true);
  ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseDown") > 0; }));
  EXPECT_EQ(GetCapture(), host_->Hwnd());
  MoveMouseTo(ClientToScreenPoint(150, 60));  // over the top window, outside the control
  ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseMove") > 0; }));
  MouseButton(1, false);
  ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseUp") > 0; }));
  EXPECT_EQ(recording_->Only({L"MouseDown", L"MouseUp"}),
            (Events{L"MouseDown 1 0 10 7", L"MouseUp 1 0 150 60"}));
  EXPECT_EQ(GetCapture(), nullptr);

  // And the rest of the window takes clicks again: a press outside is not the control's.
  recording_->events.clear();
  MouseButton(1, true);
  MouseButton(1, false);
  PumpFor(milliseconds(50));
  EXPECT_EQ(recording_->Count(L"MouseDown"), 0);
}

// Right release while the left is held: the capture stays for the left one.
TEST_F(HostInput, CaptureLastsWhileAnyButtonIsHeld) {
  MouseButton(1, true);
  MouseButton(2, true);
  MouseButton(2, false);
  ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseUp") > 0; }));
  EXPECT_EQ(GetCapture(), host_->Hwnd());
  MoveMouseTo(ClientToScreenPoint(-5, 60));
  MouseButton(1, false);
  ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseUp") > 1; }));
  EXPECT_EQ(recording_->Only({L"MouseDown", L"MouseUp"}),
            (Events{L"MouseDown 1 0 10 7", L"MouseDown 2 0 10 7", L"MouseUp 2 0 10 7",
                    L"MouseUp 1 0 -5 60"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// A double click: the second press comes as DblClick. The capture the control asks for there
// (as the button does) does not outlive the release that follows.
TEST_F(HostInput, DoubleClickSequence) {
  recording_->onDblClick = [&] { recording_->container->SetMouseCapture(); };
  for (int i = 0; i < 2; ++i) {
    MouseButton(1, true);
    MouseButton(1, false);
  }
  ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseUp") == 2; }));
  EXPECT_EQ(recording_->Only({L"Mouse", L"DblClick"}),
            (Events{L"MouseDown 1 0 10 7", L"MouseUp 1 0 10 7", L"DblClick",
                    L"MouseUp 1 0 10 7"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// A release reaches the control only after the control got that button's press: a press made
// elsewhere and dragged onto it, the click that closes a dropped-down list over it, and a press
// whose mouse another window took away all end without a MouseUp.
TEST_F(HostInput, ReleaseWithoutItsPressIsNotDelivered) {
  const POINT inside = ClientToScreenPoint(10, 7);
  const POINT beside = ClientToScreenPoint(150, 60);  // over the top window
  // Waits until the input queue has been worked off, and a little more for what it posted.
  auto settle = [] {
    PumpUntil([] { return GetAsyncKeyState(VK_LBUTTON) >= 0 && GetQueueStatus(QS_INPUT) == 0; });
    PumpFor(milliseconds(50));
  };
  auto dragOnto = [&] {
    MoveMouseTo(beside);
    MouseButton(1, true);
    MoveMouseTo(inside);
    ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseMove 1") > 0; }));
    MouseButton(1, false);
    settle();
  };

  dragOnto();
  EXPECT_EQ(recording_->Only({L"MouseDown", L"MouseUp", L"DblClick"}), Events{});

  HWND list = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                              200, 10, 120, 200, top_, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
  ASSERT_NE(list, nullptr);
  for (const wchar_t* item : {L"one", L"two"}) {
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0));
  recording_->events.clear();
  MoveMouseTo(inside);
  MouseButton(1, true);
  MouseButton(1, false);
  settle();
  EXPECT_FALSE(SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) << "the click did not close the list";
  EXPECT_EQ(recording_->Only({L"MouseDown", L"MouseUp", L"DblClick"}), Events{});

  // Pressed on the control, but another window takes the mouse before the release: the press
  // is no longer the control's, and a later drag onto it does not find it waiting.
  recording_->events.clear();
  MoveMouseTo(inside);
  MouseButton(1, true);
  ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseDown") > 0; }));
  SetCapture(top_);
  MouseButton(1, false);
  settle();
  ReleaseCapture();
  dragOnto();
  EXPECT_EQ(recording_->Only({L"MouseDown", L"MouseUp"}), (Events{L"MouseDown 1 0 10 7"}));

  // A press and release both on the control still arrive, the double click's too.
  recording_->events.clear();
  Click(1, 10, 7);
  MouseButton(1, true);
  MouseButton(1, false);
  ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"MouseUp") == 2; }));
  EXPECT_EQ(recording_->Only({L"MouseDown", L"MouseUp", L"DblClick"}),
            (Events{L"MouseDown 1 0 10 7", L"MouseUp 1 0 10 7", L"DblClick",
                    L"MouseUp 1 0 10 7"}));
}

// Keys: virtual-key codes with Shift bits, characters as KeyPress; focus in and out.
TEST_F(HostInput, KeysAndFocus) {
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 200, 200,
                              80, 20, top_, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  SetFocus(host_->Hwnd());
  Key(VK_SHIFT, true);
  Key('A', true);
  Key('A', false);
  Key(VK_SHIFT, false);
  Key(VK_SPACE, true);
  Key(VK_SPACE, false);
  ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"KeyUp 32") > 0; }));
  SetFocus(edit);
  EXPECT_EQ(recording_->events,
            (Events{L"EnterFocus", L"KeyDown 16 1", L"KeyDown 65 1", L"KeyPress 65",
                    L"KeyUp 65 1", L"KeyUp 16 0", L"KeyDown 32 0", L"KeyPress 32",
                    L"KeyUp 32 0", L"ExitFocus"}));
}

// A disabled control takes no input; enabled again it does.
TEST_F(HostInput, DisabledTakesNoInput) {
  host_->SetEnabled(false);
  EXPECT_FALSE(host_->Enabled());
  MouseButton(1, true);
  MouseButton(1, false);
  PumpFor(milliseconds(60));
  EXPECT_EQ(recording_->Only({L"Mouse", L"EnterFocus"}), Events{});
  host_->SetEnabled(true);
  Click(1, 10, 7);
  EXPECT_EQ(recording_->Only({L"MouseDown", L"MouseUp"}),
            (Events{L"MouseDown 1 0 10 7", L"MouseUp 1 0 10 7"}));
}

class HostAccessKeys : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(Place(), nullptr);
    host_->SetAccessKeys(L"s");
    button_ = CreateWindowExW(0, L"BUTTON", L"Other", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 200,
                              100, 80, 24, top_, nullptr, GetModuleHandleW(nullptr), nullptr);
    edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 200, 200, 80,
                            20, top_, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(button_, nullptr);
    ASSERT_NE(edit_, nullptr);
    recording_->events.clear();
  }

  // Types `keys` (pressed in order, released in reverse) with the focus on `focus`, and
  // returns the access-key events; waits until the last key's release was processed.
  Events Press(HWND focus, std::initializer_list<WORD> keys) {
    SetFocus(focus);
    recording_->events.clear();
    for (WORD key : keys) Key(key, true);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) Key(*key, false);
    PumpUntil([] { return GetAsyncKeyState(VK_MENU) >= 0 && GetQueueStatus(QS_INPUT) == 0; });
    PumpFor(milliseconds(30));
    return recording_->Only({L"AccessKeyPress"});
  }

  HWND button_ = nullptr;
  HWND edit_ = nullptr;
};

// Alt+key from anywhere in the window; a plain key only where the focus takes no characters;
// Enter and Escape only for the control marked Default or Cancel; disabled controls never.
TEST_F(HostAccessKeys, WhoGetsTheKey) {
  const Events pressed{L"AccessKeyPress 115"};
  EXPECT_EQ(Press(edit_, {VK_MENU, 'S'}), pressed);
  EXPECT_EQ(Press(host_->Hwnd(), {VK_MENU, 'S'}), pressed);
  EXPECT_EQ(Press(edit_, {VK_SHIFT, VK_MENU, 'S'}), (Events{L"AccessKeyPress 83"}));
  EXPECT_EQ(Press(button_, {'S'}), pressed);
  EXPECT_EQ(Press(edit_, {'S'}), Events{});
  EXPECT_EQ(Press(button_, {VK_MENU, 'X'}), Events{});
  EXPECT_EQ(Press(button_, {VK_RETURN}), Events{});
  EXPECT_EQ(Press(button_, {VK_ESCAPE}), Events{});
  host_->SetDefault(true);
  EXPECT_EQ(Press(button_, {VK_RETURN}), (Events{L"AccessKeyPress 13"}));
  EXPECT_EQ(Press(button_, {VK_ESCAPE}), Events{});
  host_->SetCancel(true);
  EXPECT_EQ(Press(edit_, {VK_ESCAPE}), (Events{L"AccessKeyPress 27"}));
  host_->SetEnabled(false);
  EXPECT_EQ(Press(edit_, {VK_MENU, 'S'}), Events{});
  EXPECT_EQ(Press(button_, {VK_RETURN}), Events{});
}

}  // namespace
}  // namespace brindlemark::forms::testing
