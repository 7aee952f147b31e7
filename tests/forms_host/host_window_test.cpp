// The host's window mechanics: life cycle, persistent image, sizes and units, host-side and
// parent properties, pointer, timer, and destruction from inside a yield.
#include <cmath>

#include "forms/font.h"
#include "forms/host/surface_image.h"
#include "forms/picture.h"
#include "forms/property_bag.h"
#include "tests/forms_host/host_fixture.h"

namespace brindlemark::forms::testing {
namespace {

using std::chrono::milliseconds;
using Events = std::vector<std::wstring>;

class HostWindow : public HostFixture {};

// The life-cycle events come once each, in order, and the window goes with Terminate.
TEST_F(HostWindow, LifeCycleEventsInOrderAndOnlyOnce) {
  ASSERT_NE(Place(300, 300, 1500, 600, false), nullptr);
  EXPECT_EQ(recording_->events, (Events{L"Initialize"}));
  EXPECT_TRUE(host_->InitNew());
  EXPECT_FALSE(host_->InitNew());
  PropertyBag bag;
  EXPECT_FALSE(host_->Load(bag));
  host_->Save(bag);
  HWND window = host_->Hwnd();
  host_->Destroy();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(recording_->destroyed);
  EXPECT_EQ(recording_->events, (Events{L"Initialize", L"InitProperties", L"Resize 100 40",
                                        L"WriteProperties", L"Terminate"}));
}

// A load raises ReadProperties in place of InitProperties; the parent's end ends the host too.
TEST_F(HostWindow, LoadThenParentDestroyed) {
  ASSERT_NE(Place(300, 300, 1500, 600, false), nullptr);
  PropertyBag bag;
  EXPECT_TRUE(host_->Load(bag));
  EXPECT_FALSE(host_->InitNew());
  DestroyWindow(top_);
  EXPECT_TRUE(recording_->destroyed);
  EXPECT_EQ(recording_->events,
            (Events{L"Initialize", L"ReadProperties", L"Resize 100 40", L"Terminate"}));
}

// The tab place: last among the parent's children, or right after the sibling given.
TEST_F(HostWindow, TabPlace) {
  auto edit = [this] {
    return CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 20,
                           top_, nullptr, GetModuleHandleW(nullptr), nullptr);
  };
  HWND first = edit();
  HWND second = edit();
  ASSERT_NE(Place(), nullptr);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), host_->Hwnd());
  EXPECT_EQ(GetNextDlgTabItem(top_, second, FALSE), host_->Hwnd());

  UserControlPlacement placement;
  placement.parent = top_;
  placement.width = placement.height = 300;
  placement.insertAfter = first;
  UserControlHost* between =
      UserControlHost::Create(placement, std::make_unique<RecordingControl>(recording_));
  ASSERT_NE(between, nullptr);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), between->Hwnd());
  EXPECT_EQ(GetWindow(between->Hwnd(), GW_HWNDNEXT), second);
}

COLORREF ImagePixel(const UserControlHost& host, int x, int y) {
  return GetPixel(host.Image().Dc(), x, y);
}

// Setting the back colour fills the image at once; clear uses it; system colours translate.
TEST_F(HostWindow, BackColourFillsAtOnce) {
  ASSERT_NE(Place(), nullptr);
  host_->SetSurfaceBackColor(0x0000FF);  // red
  EXPECT_EQ(ImagePixel(*host_, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(ImagePixel(*host_, 99, 39), RGB(255, 0, 0));
  host_->SetSurfaceBackColor(0x8000000F);
  EXPECT_EQ(ImagePixel(*host_, 50, 20), GetSysColor(COLOR_BTNFACE));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT all{0, 0, 100, 40};
  FillRect(host_->SurfaceDc(), &all, blue);
  DeleteObject(blue);
  host_->Clear();
  EXPECT_EQ(ImagePixel(*host_, 50, 20), GetSysColor(COLOR_BTNFACE));
}

// What the control draws into the image is what the window shows, read back both by the
// window's own printing and from its DC on the screen.
TEST_F(HostWindow, WindowShowsTheImage) {
  ASSERT_NE(Place(), nullptr);
  host_->SetPersistentImage(true);
  host_->SetSurfaceBackColor(0x00FF00);  // green
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT square{10, 5, 30, 25};
  FillRect(host_->SurfaceDc(), &square, blue);
  DeleteObject(blue);
  host_->SetPersistentImage(false);
  ASSERT_TRUE(PumpUntil([&] { return GetUpdateRect(host_->Hwnd(), nullptr, FALSE) == FALSE; }));

  HDC screen = GetDC(nullptr);
  HDC copy = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 40);
  HGDIOBJ displaced = SelectObject(copy, bitmap);
  ASSERT_TRUE(PrintWindow(host_->Hwnd(), copy, PW_CLIENTONLY));
  EXPECT_EQ(GetPixel(copy, 15, 10), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(copy, 50, 20), RGB(0, 255, 0));

  HDC windowDc = GetDC(host_->Hwnd());
  ASSERT_TRUE(BitBlt(copy, 0, 0, 100, 40, windowDc, 0, 0, SRCCOPY));
  ReleaseDC(host_->Hwnd(), windowDc);
  EXPECT_EQ(GetPixel(copy, 29, 24), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(copy, 30, 25), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(copy, 99, 39), RGB(0, 255, 0));
  SelectObject(copy, displaced);
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(nullptr, screen);
}

// An outer size set in twips resizes the window, makes the image the new size in the back
// colour, and raises Resize before the setter returns.
TEST_F(HostWindow, OuterSizeRaisesResizeBeforeReturning) {
  ASSERT_NE(Place(), nullptr);
  host_->SetSurfaceBackColor(0xFF0000);
  recording_->events.clear();
  host_->SetOuterWidth(150);
  EXPECT_EQ(recording_->events, (Events{L"Resize 10 40"}));
  host_->SetOuterHeight(2250);
  EXPECT_EQ(recording_->events, (Events{L"Resize 10 40", L"Resize 10 150"}));
  EXPECT_EQ(host_->Image().Width(), 10);
  EXPECT_EQ(host_->Image().Height(), 150);
  EXPECT_EQ(ImagePixel(*host_, 9, 149), RGB(0, 0, 255));
  EXPECT_FLOAT_EQ(host_->OuterWidth(), 150);
  EXPECT_FLOAT_EQ(host_->OuterHeight(), 2250);
  // Smaller, then as large again (the same bitmap serves): the whole image is filled anew.
  host_->SetOuterHeight(600);
  host_->SetSurfaceBackColor(0x00FF00);
  host_->SetOuterHeight(2250);
  EXPECT_EQ(host_->Image().Height(), 150);
  EXPECT_EQ(ImagePixel(*host_, 9, 149), RGB(0, 255, 0));
}

// Inner sizes follow the surface's unit; host-side Left and Top are in the parent's unit.
TEST_F(HostWindow, UnitsAndHostSideProperties) {
  ASSERT_NE(Place(120, 2640, 4335, 375), nullptr);  // the Save button's place: 8, 176 pixels
  EXPECT_FLOAT_EQ(host_->HostLeft(), 120);
  EXPECT_FLOAT_EQ(host_->HostTop(), 2640);
  EXPECT_FLOAT_EQ(host_->ScaleWidth(), 289);
  EXPECT_FLOAT_EQ(host_->ScaleHeight(), 25);
  host_->SetSurfaceScaleUnit(ScaleUnit::kTwips);
  EXPECT_FLOAT_EQ(host_->ScaleWidth(), 4335);
  EXPECT_THROW(host_->SetSurfaceScaleUnit(ScaleUnit::kUser), ContainerRefusal);
  EXPECT_EQ(host_->SurfaceScaleUnit(), ScaleUnit::kTwips);

  EXPECT_EQ(host_->ParentScaleUnit(), ScaleUnit::kTwips);
  EXPECT_EQ(host_->ParentPicture(), nullptr);
  EXPECT_EQ(host_->ParentHwnd(), top_);
  EXPECT_FALSE(host_->HostDefault());
  host_->SetDefault(true);
  EXPECT_TRUE(host_->HostDefault());
  EXPECT_EQ(host_->AmbientDisplayName(), L"cmd_Test");
  EXPECT_TRUE(host_->AmbientUserMode());
  EXPECT_EQ(host_->TagText(), L"030102-155");
}

// Conversions at the test screen's 96 pixels per inch, widths and heights apart.
TEST_F(HostWindow, ScaleConversions) {
  ASSERT_NE(Place(), nullptr);
  ASSERT_EQ(GetDeviceCaps(host_->SurfaceDc(), LOGPIXELSX), 96);
  struct Case {
    float value;
    ScaleUnit from, to;
    float expected;
  };
  const Case cases[] = {
      {847, ScaleUnit::kHimetric, ScaleUnit::kPixels, 847.0f * 96.0f / 2540.0f},  // 32.01
      {2540, ScaleUnit::kHimetric, ScaleUnit::kPixels, 96},
      {1440, ScaleUnit::kTwips, ScaleUnit::kPixels, 96},
      {10, ScaleUnit::kPixels, ScaleUnit::kTwips, 150},
      {1, ScaleUnit::kInches, ScaleUnit::kPoints, 72},
      {1, ScaleUnit::kCharacters, ScaleUnit::kTwips, 120},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(host_->ScaleX(c.value, c.from, c.to), c.expected, 1e-3) << c.value;
  }
  EXPECT_NEAR(host_->ScaleY(1, ScaleUnit::kCharacters, ScaleUnit::kTwips), 240, 1e-3);
  EXPECT_EQ(std::lround(host_->ScaleX(847, ScaleUnit::kHimetric, ScaleUnit::kPixels)), 32);
  EXPECT_THROW(host_->ScaleX(1, ScaleUnit::kUser, ScaleUnit::kPixels), ContainerRefusal);
}

// The surface font is selected into the image's DC as a GDI font of that font's attributes;
// before the control sets one, the DC it draws into holds the system's GUI font.
TEST_F(HostWindow, SurfaceFontIsSelected) {
  ASSERT_NE(Place(), nullptr);
  EXPECT_EQ(GetCurrentObject(host_->SurfaceDc(), OBJ_FONT), GetStockObject(DEFAULT_GUI_FONT));
  std::shared_ptr<Font> font = Font::Create();
  font->SetName(L"Tahoma");
  font->SetSize(12);
  font->SetItalic(true);
  host_->SetSurfaceFont(font);
  LOGFONTW selected{};
  GetObjectW(GetCurrentObject(host_->SurfaceDc(), OBJ_FONT), sizeof selected, &selected);
  EXPECT_STREQ(selected.lfFaceName, L"Tahoma");
  EXPECT_EQ(selected.lfHeight, -16);
  EXPECT_TRUE(selected.lfItalic);
  EXPECT_EQ(host_->SurfaceFont(), font);
}

HCURSOR CursorOverControl(UserControlHost& host) {
  // WM_SETCURSOR is what a pointer over the window sends; ask for it the same way.
  SendMessageW(host.Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(host.Hwnd()),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return GetCursor();
}

// Pointer codes: system pointers by code, 99 the custom picture, unknown codes refused.
TEST_F(HostWindow, PointerCodes) {
  ASSERT_NE(Place(), nullptr);
  host_->SetMousePointer(11);
  EXPECT_EQ(CursorOverControl(*host_), LoadCursorW(nullptr, IDC_WAIT));
  host_->SetMousePointer(3);
  EXPECT_EQ(CursorOverControl(*host_), LoadCursorW(nullptr, IDC_IBEAM));
  for (int16_t refused : {int16_t{16}, int16_t{-1}, int16_t{98}, int16_t{100}}) {
    EXPECT_THROW(host_->SetMousePointer(refused), ContainerRefusal) << refused;
  }
  EXPECT_EQ(host_->MousePointer(), 3);

  HICON icon = CreateIcon(GetModuleHandleW(nullptr), 32, 32, 1, 1,
                          std::vector<BYTE>(128, 0xFF).data(), std::vector<BYTE>(128, 0).data());
  ASSERT_NE(icon, nullptr);
  auto picture = Picture::FromIcon(icon, true);
  ASSERT_TRUE(picture.has_value());
  host_->SetMouseIcon(*picture);
  host_->SetMousePointer(99);
  EXPECT_EQ(CursorOverControl(*host_), icon);
  host_->SetMouseIcon(nullptr);  // 99 without a picture: the plain arrow
  EXPECT_EQ(CursorOverControl(*host_), LoadCursorW(nullptr, IDC_ARROW));
}

// Ticks arrive while the timer is on and stop when it goes off; interval 0 never ticks.
TEST_F(HostWindow, TimerTicksArriveAndStop) {
  ASSERT_NE(Place(), nullptr);
  host_->SetTimerInterval(10);
  PumpFor(milliseconds(50));
  EXPECT_EQ(recording_->Count(L"TimerTick"), 0) << "ticked before it was enabled";
  host_->SetTimerEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return recording_->Count(L"TimerTick") >= 3; }));
  host_->SetTimerEnabled(false);
  const int ticks = recording_->Count(L"TimerTick");
  PumpFor(milliseconds(100));
  EXPECT_EQ(recording_->Count(L"TimerTick"), ticks);

  host_->SetTimerInterval(0);
  host_->SetTimerEnabled(true);
  PumpFor(milliseconds(60));
  EXPECT_EQ(recording_->Count(L"TimerTick"), ticks);
}

// Yield runs every waiting message, the destruction of the host window included: the control
// learns it through Liveness, and neither it nor the host is freed while its handler runs.
TEST_F(HostWindow, DestroyedInsideYield) {
  ASSERT_NE(Place(), nullptr);
  bool aliveAfterYield = true;
  bool controlFreedDuringHandler = true;
  bool terminatedDuringYield = false;
  bool yielded = false;
  recording_->onMouseMove = [&] {
    UserControlContainer* container = recording_->container;
    if (container == nullptr || yielded) return;
    yielded = true;
    std::weak_ptr<const void> alive = container->Liveness();
    PostMessageW(top_, WM_CLOSE, 0, 0);  // the default handling destroys the window
    PostMessageW(nullptr, WM_APP, 0, 0);
    container->DoEvents();
    aliveAfterYield = !alive.expired();
    terminatedDuringYield = recording_->Count(L"Terminate") == 1;
    controlFreedDuringHandler = recording_->destroyed;
  };
  SendMessageW(host_->Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  ASSERT_TRUE(yielded);
  EXPECT_FALSE(aliveAfterYield);
  EXPECT_TRUE(terminatedDuringYield);
  EXPECT_FALSE(controlFreedDuringHandler);
  EXPECT_TRUE(recording_->destroyed) << "freed once the handler returned";
  EXPECT_FALSE(IsWindow(top_));
  top_ = nullptr;
}

// A handler that throws loses its message, not the window: the next message is handled.
TEST_F(HostWindow, ThrowingHandlerDoesNotCrossTheDispatch) {
  ASSERT_NE(Place(), nullptr);
  bool thrown = false;
  recording_->onMouseMove = [&] {
    if (!thrown) {
      thrown = true;
      throw std::runtime_error("refused");
    }
  };
  SendMessageW(host_->Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 2));
  SendMessageW(host_->Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
  EXPECT_TRUE(thrown);
  EXPECT_EQ(recording_->Only({L"MouseMove"}), (Events{L"MouseMove 0 0 1 2", L"MouseMove 0 0 3 4"}));
}

// Yield leaves the program's quit request for the program's own loop.
TEST_F(HostWindow, YieldKeepsQuit) {
  ASSERT_NE(Place(), nullptr);
  PostQuitMessage(7);
  host_->DoEvents();
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
}

// Ambient changes reach the control with the property's name.
TEST_F(HostWindow, AmbientChanges) {
  ASSERT_NE(Place(), nullptr);
  recording_->events.clear();
  host_->SetAmbientFont(Font::Create());
  host_->SetAmbientDisplayName(L"cmd_Other");
  EXPECT_EQ(recording_->events,
            (Events{L"AmbientChanged Font", L"AmbientChanged DisplayName"}));
  EXPECT_EQ(host_->AmbientDisplayName(), L"cmd_Other");
}

// Change notifications and raised events reach the host window's handlers, arguments by
// reference.
TEST_F(HostWindow, NotificationsAndEventsReachTheHostWindow) {
  ASSERT_NE(Place(), nullptr);
  std::vector<std::wstring> changed;
  host_->SetPropertyChangedHandler([&](std::wstring_view name) { changed.emplace_back(name); });
  host_->SetEventHandler([](std::wstring_view name, std::span<const EventArgument> arguments) {
    if (name == L"KeyPress") *std::get<int16_t*>(arguments[0]) = 0;
  });
  host_->PropertyChanged(L"Caption");
  EXPECT_EQ(changed, (Events{L"Caption"}));
  int16_t keyAscii = 65;
  const EventArgument arguments[] = {&keyAscii};
  host_->RaiseEvent(L"KeyPress", arguments);
  EXPECT_EQ(keyAscii, 0);
}

}  // namespace
}  // namespace brindlemark::forms::testing
