// Button_XP's input: what each sequence of container notifications makes the control tell its
// host, as recorded by the test container.
#include <gtest/gtest.h>

#include <functional>

#include "controls/button_xp/button_xp.h"
#include "tests/button_xp/recording_container.h"

namespace brindlemark {
namespace {

using testing::RecordingContainer;
using Log = std::vector<std::string>;

// The control on a hidden window: WindowFromPoint never finds it, so every timer tick sees
// the pointer gone.
class ButtonXpInput : public ::testing::Test {
 protected:
  ButtonXpInput() {
    button.InitProperties();
    button.Resize();
    host.TakeLog();
  }
  RecordingContainer host{100, 25};
  Button_XP& button = host.Attach();
};

// The default click sound, a relative path, is played from the program's own folder.
std::string ClickSoundOfThisProgram() {
  wchar_t exe[MAX_PATH]{};
  const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring folder(exe, length);
  folder.resize(folder.find_last_of(L"\\/"));
  return "sound " + testing::Narrow(folder + L"\\.\\resources\\click.wav");
}
const std::string kClickSound = ClickSoundOfThisProgram();
// The pointer arriving over the control.
const Log kArrival = {"timer on", "event MouseIn 0", "repaint", "yield"};

Log Join(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct Sequence {
  const char* name;
  std::function<void(Button_XP&)> steps;
  Log expected;
};

void RunSequences(const std::vector<Sequence>& sequences) {
  for (const Sequence& s : sequences) {
    RecordingContainer host{100, 25};
    Button_XP& button = host.Attach();
    button.InitProperties();
    button.Resize();
    host.TakeLog();
    s.steps(button);
    EXPECT_EQ(host.TakeLog(), s.expected) << s.name;
  }
}

TEST(ButtonXpInputSequences, MouseButtonsInsideAndOutside) {
  RunSequences({
      {"left inside",
       [](Button_XP& b) {
         b.MouseDown(1, 0, 5, 5);
         b.MouseUp(1, 0, 5, 5);
       },
       {"repaint", "event MouseDown 1 0 5 5", "repaint", kClickSound, "event Click",
        "event MouseUp 1 0 5 5"}},
      {"middle inside, as the left",
       [](Button_XP& b) {
         b.MouseDown(4, 2, 99.5f, 24.5f);
         b.MouseUp(4, 2, 99.5f, 24.5f);
       },
       {"repaint", "event MouseDown 4 2 99.5 24.5", "repaint", kClickSound, "event Click",
        "event MouseUp 4 2 99.5 24.5"}},
      {"right inside: no pressed look, no click",
       [](Button_XP& b) {
         b.MouseDown(2, 0, 5, 5);
         b.MouseUp(2, 0, 5, 5);
       },
       {"event MouseDown 2 0 5 5", "event MouseUp 2 0 5 5"}},
      {"left released outside, right edge",
       [](Button_XP& b) {
         b.MouseDown(1, 0, 5, 5);
         b.MouseUp(1, 0, 100, 5);
       },
       {"repaint", "event MouseDown 1 0 5 5", "repaint", "event MouseUp 1 0 100 5"}},
      {"left released outside, above",
       [](Button_XP& b) {
         b.MouseDown(1, 0, 5, 5);
         b.MouseUp(1, 0, 5, -0.5f);
       },
       {"repaint", "event MouseDown 1 0 5 5", "repaint", "event MouseUp 1 0 5 -0.5"}},
      {"right released outside",
       [](Button_XP& b) {
         b.MouseDown(2, 0, 5, 5);
         b.MouseUp(2, 0, 500, 5);
       },
       {"event MouseDown 2 0 5 5", "event MouseUp 2 0 500 5"}},
  });
}

TEST(ButtonXpInputSequences, PressLeaveReturnRelease) {
  RunSequences({
      {"press, leave, return, release inside clicks",
       [](Button_XP& b) {
         b.MouseMove(0, 0, 5, 5);
         b.MouseDown(1, 1, 5, 5);
         b.TimerTick();  // the pointer is elsewhere
         b.MouseMove(1, 1, 6, 6);
         b.MouseUp(1, 1, 6, 6);
       },
       Join({kArrival,
             {"event MouseMove 0 0 5 5", "repaint", "event MouseDown 1 1 5 5", "timer off",
              "event MouseOut 1", "repaint", "repaint", "timer on", "event MouseIn 1", "repaint",
              "yield", "event MouseMove 1 1 6 6", "repaint", kClickSound, "event Click",
              "event MouseUp 1 1 6 6"}})},
      {"leaving a never-pressed control: MouseOut with Shift 0",
       [](Button_XP& b) {
         b.MouseMove(0, 3, 5, 5);
         b.TimerTick();
       },
       {"timer on", "event MouseIn 3", "repaint", "yield", "event MouseMove 0 3 5 5",
        "timer off", "event MouseOut 0", "repaint"}},
      {"moves inside after the arrival do not arrive again",
       [](Button_XP& b) {
         b.MouseMove(0, 0, 5, 5);
         b.MouseMove(0, 0, 7, 5);
         b.MouseMove(0, 0, 200, 5);  // outside: only the timer notices leaving
       },
       Join({kArrival,
             {"event MouseMove 0 0 5 5", "event MouseMove 0 0 7 5", "event MouseMove 0 0 200 5"}})},
  });
}

TEST_F(ButtonXpInput, LeavingWhileHeldLooksReleasedButStaysHeld) {
  button.MouseMove(0, 0, 5, 5);
  button.MouseDown(1, 0, 5, 5);
  button.TimerTick();
  EXPECT_EQ(button.IsDown(), 1);
  EXPECT_EQ(button.IsOver(), 0);
  EXPECT_FALSE(host.timerEnabled);
}

TEST(ButtonXpInputSequences, RightReleaseWhileLeftHeld) {
  RecordingContainer host{100, 25};
  Button_XP& b = host.Attach();
  b.InitProperties();
  host.TakeLog();
  b.MouseDown(1, 0, 5, 5);
  b.MouseUp(2, 0, 5, 5);
  EXPECT_EQ(b.IsDown(), 0);  // at once, but no repaint yet
  b.MouseUp(1, 0, 5, 5);
  EXPECT_EQ(host.TakeLog(), (Log{"repaint", "event MouseDown 1 0 5 5", "event MouseUp 2 0 5 5",
                                 "repaint", kClickSound, "event Click", "event MouseUp 1 0 5 5"}));
}

TEST(ButtonXpInputSequences, DoubleClickRepeatsThePressAndClicksTwice) {
  RunSequences({{"double click",
                 [](Button_XP& b) {
                   b.MouseDown(1, 0, 5, 6);
                   b.MouseUp(1, 0, 5, 6);
                   b.DblClick();
                   b.MouseUp(1, 0, 7, 8);
                 },
                 {"repaint", "event MouseDown 1 0 5 6", "repaint", kClickSound, "event Click",
                  "event MouseUp 1 0 5 6", "capture", "repaint", "event MouseDown 1 0 5 6",
                  "repaint", kClickSound, "event Click", "event MouseUp 1 0 7 8"}}});
}

TEST(ButtonXpInputSequences, SpaceKey) {
  const Log spaceRelease = {"repaint", "repaint", kClickSound, "event Click",
                            "event MouseUp 1 0 0 0", "event KeyUp 32 0"};
  RunSequences({
      {"Space held with repeats: one pressed look, KeyDown each time",
       [](Button_XP& b) {
         for (int i = 0; i < 3; ++i) b.KeyDown(32, 0);
         b.KeyPress(32);
         b.KeyUp(32, 0);
       },
       Join({{"repaint", "event KeyDown 32 0", "event KeyDown 32 0", "event KeyDown 32 0",
              "event KeyPress 32"},
             spaceRelease})},
      {"another key held, then Space: no pressed look, the release still clicks",
       [](Button_XP& b) {
         b.KeyDown(65, 1);
         b.KeyDown(32, 1);
         b.KeyUp(32, 1);
         b.KeyUp(65, 0);
       },
       {"event KeyDown 65 1", "event KeyDown 32 1", "repaint", "repaint", kClickSound,
        "event Click", "event MouseUp 1 1 0 0", "event KeyUp 32 1", "event KeyUp 65 0"}},
      {"the pointer arriving while Space holds the button: no MouseIn until after the release",
       [](Button_XP& b) {
         b.KeyDown(32, 0);
         b.MouseMove(0, 0, 5, 5);
         b.KeyUp(32, 0);
         b.MouseMove(0, 0, 6, 5);
       },
       Join({{"repaint", "event KeyDown 32 0", "event MouseMove 0 0 5 5"},
             spaceRelease,
             kArrival,
             {"event MouseMove 0 0 6 5"}})},
      // The release of a Space press the control never saw (the focus came here while the key
      // was held) is not a click, as a mouse release without its press is not.
      {"Space pressed elsewhere and released here: no click",
       [](Button_XP& b) {
         b.EnterFocus();
         b.KeyUp(32, 0);
       },
       {"repaint", "event KeyUp 32 0"}},
      {"Space pressed here, the focus away and back, released: no click",
       [](Button_XP& b) {
         b.EnterFocus();
         b.KeyDown(32, 0);
         b.ExitFocus();
         b.EnterFocus();
         b.KeyUp(32, 0);
         b.KeyDown(32, 0);
         b.KeyUp(32, 0);
       },
       Join({{"repaint", "repaint", "event KeyDown 32 0", "repaint", "repaint", "event KeyUp 32 0",
              "repaint", "event KeyDown 32 0"},
             spaceRelease})},
      {"Space while the pointer rests over the control: MouseIn again, no MouseOut",
       [](Button_XP& b) {
         b.MouseMove(0, 0, 5, 5);
         b.KeyDown(32, 0);
         b.KeyUp(32, 0);
         b.MouseMove(0, 0, 5, 5);
       },
       Join({kArrival,
             {"event MouseMove 0 0 5 5", "repaint", "event KeyDown 32 0"},
             spaceRelease,
             {"event MouseIn 0", "repaint", "yield", "event MouseMove 0 0 5 5"}})},
  });
}

TEST(ButtonXpInputSequences, FocusLossWhileHeld) {
  RecordingContainer host{100, 25};
  Button_XP& b = host.Attach();
  b.InitProperties();
  host.TakeLog();
  b.EnterFocus();
  b.MouseDown(1, 0, 5, 5);
  b.ExitFocus();
  EXPECT_EQ(b.IsDown(), 0);
  EXPECT_EQ(b.HasFocus(), 0);
  b.MouseUp(1, 0, 5, 5);
  EXPECT_EQ(host.TakeLog(), (Log{"repaint", "repaint", "event MouseDown 1 0 5 5", "repaint",
                                 "repaint", kClickSound, "event Click", "event MouseUp 1 0 5 5"}));
}

// "mailto:" exactly, case-sensitive, goes to the shell on behalf of the parent window; any other
// non-empty address to the container's navigation; an empty one nowhere.
TEST(ButtonXpInputSequences, UrlOnClick) {
  struct Case {
    const wchar_t* url;
    Log opened;
  };
  const Case cases[] = {
      {L"mailto:team@example.org", {"shell parent mailto:team@example.org"}},
      {L"MAILTO:team@example.org", {"navigate MAILTO:team@example.org"}},
      {L"mailto", {"navigate mailto"}},
      {L"https://example.org", {"navigate https://example.org"}},
      {L"", {}},
  };
  for (const Case& c : cases) {
    RecordingContainer host{100, 25};
    Button_XP& b = host.Attach();
    b.InitProperties();
    b.SetURL(c.url);
    host.TakeLog();
    b.MouseUp(1, 0, 5, 5);
    EXPECT_EQ(host.TakeLog(),
              Join({{"repaint", kClickSound, "event Click"}, c.opened, {"event MouseUp 1 0 5 5"}}))
        << testing::Narrow(c.url);
  }
}

TEST(ButtonXpInputSequences, AccessKeyClicksOnlyWhenEnabled) {
  RecordingContainer host{100, 25};
  Button_XP& b = host.Attach();
  b.InitProperties();
  b.SetURL(L"https://example.org");
  host.TakeLog();
  b.AccessKeyPress('s');
  EXPECT_EQ(host.TakeLog(), (Log{"event Click", "navigate https://example.org"}));
  b.SetEnabled(kFalse);
  host.TakeLog();
  b.AccessKeyPress('s');
  EXPECT_EQ(host.TakeLog(), Log{});
  EXPECT_EQ(b.IsDown(), 0);
}

// With the real sound call: a missing file plays nothing and the click goes on.
TEST(ButtonXpInputSequences, MissingSoundFileStillClicks) {
  RecordingContainer host{100, 25};
  Button_XP& b = host.Attach(ButtonXpSystem::Real());
  b.InitProperties();
  b.SetSoundClick(L"Z:\\no\\such\\folder\\missing.wav");
  host.TakeLog();
  b.MouseDown(1, 0, 5, 5);
  b.MouseUp(1, 0, 5, 5);
  EXPECT_EQ(host.TakeLog(), (Log{"repaint", "event MouseDown 1 0 5 5", "repaint", "event Click",
                                 "event MouseUp 1 0 5 5"}));
}

// The host may close the window, and so destroy the control, from inside the arrival's yield
// or inside an event handler; the control then touches nothing of itself.
TEST(ButtonXpInputSequences, SurvivesItsDestructionMidHandler) {
  {
    RecordingContainer host{100, 25};
    Button_XP& b = host.Attach();
    b.InitProperties();
    host.TakeLog();
    host.onDoEvents = [&] { host.Destroy(); };
    b.MouseMove(0, 0, 5, 5);
    EXPECT_EQ(host.control(), nullptr);
    EXPECT_EQ(host.TakeLog(), (Log{"timer on", "event MouseIn 0", "repaint", "yield", "timer off"}));
  }
  {
    RecordingContainer host{100, 25};
    Button_XP& b = host.Attach();
    b.InitProperties();
    b.SetURL(L"https://example.org");
    host.TakeLog();
    host.onEvent = [&](std::wstring_view name, auto) {
      if (name == L"Click") host.Destroy();
    };
    b.KeyDown(32, 0);
    b.KeyUp(32, 0);
    EXPECT_EQ(host.control(), nullptr);
    EXPECT_EQ(host.TakeLog(),
              (Log{"repaint", "event KeyDown 32 0", "repaint", "repaint", kClickSound, "event Click"}));
  }
}

// A host may still deliver a message after Terminate (a timer already queued): it is dropped.
TEST(ButtonXpInputSequences, InputAfterTerminateIsDropped) {
  RecordingContainer host{100, 25};
  Button_XP& b = host.Attach();
  b.InitProperties();
  b.Terminate();
  host.TakeLog();
  b.MouseMove(0, 0, 5, 5);
  b.MouseDown(1, 0, 5, 5);
  b.MouseUp(1, 0, 5, 5);
  b.DblClick();
  b.KeyDown(32, 0);
  b.KeyUp(32, 0);
  b.KeyPress(32);
  b.AccessKeyPress('s');
  b.EnterFocus();
  b.ExitFocus();
  b.TimerTick();
  EXPECT_EQ(host.TakeLog(), Log{});
}

// Waiting messages handled in the yield: a tick that finds the pointer gone and a press both
// run before the arrival's MouseMove reaches the host.
TEST_F(ButtonXpInput, YieldRunsWaitingEventsBeforeTheMove) {
  host.onDoEvents = [&] {
    host.onDoEvents = nullptr;
    button.MouseMove(0, 0, 6, 6);  // g_IsOver is already 1: no second arrival
    button.TimerTick();
    button.MouseDown(1, 0, 6, 6);
  };
  button.MouseMove(0, 0, 5, 5);
  EXPECT_EQ(host.TakeLog(),
            Join({kArrival,
                  {"event MouseMove 0 0 6 6", "timer off", "event MouseOut 0", "repaint",
                   "repaint", "event MouseDown 1 0 6 6", "event MouseMove 0 0 5 5"}}));
}

// Hover pictures: the arrival shows PictureHover when it holds an object, leaving puts the
// normal picture back whatever it was.
TEST_F(ButtonXpInput, HoverSwapsPictures) {
  const PictureRef hover = button.PictureHover();  // an empty picture still swaps
  ASSERT_NE(hover, nullptr);
  button.MouseMove(0, 0, 5, 5);
  EXPECT_EQ(button.Picture(), hover);
  button.TimerTick();
  EXPECT_EQ(button.Picture(), button.NormalPicture());

  button.SetPictureHover(nullptr);
  button.SetPicture(nullptr);
  button.MouseMove(0, 0, 5, 5);
  EXPECT_EQ(button.Picture(), nullptr);
}

// A visible control under a real pointer: ticks while the pointer stays change nothing, a tick
// after it moved away leaves.
TEST(ButtonXpHover, TimerWatchesTheRealPointer) {
  RecordingContainer host{100, 25, true, true, 200, 200};
  Button_XP& b = host.Attach();
  b.InitProperties();
  RECT area{};
  ASSERT_TRUE(GetWindowRect(host.window(), &area));
  ASSERT_TRUE(SetCursorPos(area.left + 10, area.top + 10));
  // Wait (bounded) until the system reports our window under the pointer.
  for (int i = 0; i < 200; ++i) {
    POINT at{};
    GetCursorPos(&at);
    if (WindowFromPoint(at) == host.window()) break;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
  POINT at{};
  GetCursorPos(&at);
  ASSERT_EQ(WindowFromPoint(at), host.window());
  b.MouseMove(0, 0, 10, 10);
  host.TakeLog();
  b.TimerTick();
  EXPECT_EQ(host.TakeLog(), Log{});
  EXPECT_EQ(b.IsOver(), 1);

  ASSERT_TRUE(SetCursorPos(area.right + 100, area.bottom + 100));
  b.TimerTick();
  EXPECT_EQ(host.TakeLog(), (Log{"timer off", "event MouseOut 0", "repaint"}));
  EXPECT_EQ(b.IsOver(), 0);
}

}  // namespace
}  // namespace brindlemark
