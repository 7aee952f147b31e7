/*
 * Turns what a user-control host delivers into lines of text that tests compare, and drives the
 * host with system-level mouse and keyboard input. Each handler of the recording control appends
 * one line to the shared Recording, and some then run a hook supplied by the test. Input only
 * queues up until a pump function runs the message loop, so a test sends input, pumps until the
 * expected line appears, then compares. SetUp must succeed before Place, and Place before any
 * client point is converted.
 */
#include "tests/forms_host/host_fixture.h"

#include <cstdio>
#include <thread>

namespace brindlemark::forms::testing {

namespace {

// %g drops trailing zeros, so 10.0f becomes "10" and expected lines can be written with plain
// integers.
std::wstring Number(float value) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%g", static_cast<double>(value));
  return text;
}

// The default handling of WM_CLOSE destroys the window, which the test of destruction inside a
// yield relies on.
LRESULT CALLBACK TopWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

constexpr wchar_t kTopClass[] = L"BrindlemarkHostTestWindow";

}  // namespace

// Keeps the recorded order, and an event that matches several prefixes appears once.
std::vector<std::wstring> Recording::Only(std::initializer_list<const wchar_t*> prefixes) const {
  std::vector<std::wstring> kept;
  for (const std::wstring& event : events) {
    bool keep = prefixes.size() == 0;
    for (const wchar_t* prefix : prefixes) keep = keep || event.starts_with(prefix);
    if (keep) kept.push_back(event);
  }
  return kept;
}

int Recording::Count(std::wstring_view prefix) const {
  int count = 0;
  for (const std::wstring& event : events) count += event.starts_with(prefix) ? 1 : 0;
  return count;
}

void RecordingControl::Initialize(UserControlContainer& container) {
  // Stored before the hook runs, because hooks and Resize reach the container through the
  // recording. Terminate sets it back to null.
  recording_->container = &container;
  // As the button does: everything it reads from its surface is in pixels.
  container.SetSurfaceScaleUnit(ScaleUnit::kPixels);
  // The longer text makes an exact comparison with "Initialize" fail if the window does not exist
  // yet.
  Log(container.Hwnd() != nullptr ? L"Initialize" : L"Initialize without a window");
  if (recording_->onInitialize) recording_->onInitialize();
}

void RecordingControl::Resize() {
  // Valid only between Initialize and Terminate. At 15 twips per pixel, a control of 1500 x 600
  // twips logs "Resize 100 40".
  UserControlContainer& c = *recording_->container;
  Log(L"Resize " + Number(c.ScaleWidth()) + L" " + Number(c.ScaleHeight()));
}

void RecordingControl::KeyDown(int16_t keyCode, int16_t shift) {
  Log(L"KeyDown " + std::to_wstring(keyCode) + L" " + std::to_wstring(shift));
}

void RecordingControl::KeyPress(int16_t keyAscii) {
  Log(L"KeyPress " + std::to_wstring(keyAscii));
}

void RecordingControl::KeyUp(int16_t keyCode, int16_t shift) {
  Log(L"KeyUp " + std::to_wstring(keyCode) + L" " + std::to_wstring(shift));
}

// The field order is fixed because tests match whole lines and prefixes: "MouseDown 1 2 10 7" is
// button 1 with Control at (10, 7).
void RecordingControl::MouseDown(int16_t button, int16_t shift, float x, float y) {
  Log(L"MouseDown " + std::to_wstring(button) + L" " + std::to_wstring(shift) + L" " +
      Number(x) + L" " + Number(y));
}

void RecordingControl::MouseMove(int16_t button, int16_t shift, float x, float y) {
  Log(L"MouseMove " + std::to_wstring(button) + L" " + std::to_wstring(shift) + L" " +
      Number(x) + L" " + Number(y));
  // Logged first, so the event stays recorded even if the hook throws or destroys the window.
  if (recording_->onMouseMove) recording_->onMouseMove();
}

void RecordingControl::MouseUp(int16_t button, int16_t shift, float x, float y) {
  Log(L"MouseUp " + std::to_wstring(button) + L" " + std::to_wstring(shift) + L" " + Number(x) +
      L" " + Number(y));
}

void RecordingControl::DblClick() {
  Log(L"DblClick");
  if (recording_->onDblClick) recording_->onDblClick();
}

void RecordingControl::AccessKeyPress(int16_t keyAscii) {
  Log(L"AccessKeyPress " + std::to_wstring(keyAscii));
}

void RecordingControl::AmbientChanged(std::wstring_view name) {
  Log(L"AmbientChanged " + std::wstring(name));
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // A message consumed as an access key must not be dispatched as well, or the focused window
      // would also get the key.
      if (UserControlHost::TranslateAccessKey(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
      // Checked after each dispatch, so pumping stops at the message that met the condition and
      // leaves later ones queued.
      if (done()) return true;
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // Wakes for new messages, or after 5 ms so that conditions that change without a message, such
    // as a file appearing, are still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void PumpFor(std::chrono::milliseconds duration) {
  PumpUntil([] { return false; }, duration);
}

void MoveMouseTo(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  // A zero relative move makes the input queue report the pointer where it now is.
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
}

void MouseButton(int16_t button, bool down) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  switch (button) {
    case 1: input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP; break;
    case 2: input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP; break;
    // Button 4 lands here, as does any value other than 1 and 2.
    default: input.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP; break;
  }
  SendInput(1, &input, sizeof input);
}

void Key(WORD virtualKey, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
}

// Key and button state belongs to the whole system, so a test that stops between press and release
// would pass it on to the next. Only what is down gets a release, which avoids stray up events.
void ReleaseAllInput() {
  for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
    // The high bit means "down", which makes the returned short negative.
    if (GetAsyncKeyState(key) < 0) Key(static_cast<WORD>(key), false);
  }
  for (int16_t button : {int16_t{1}, int16_t{2}, int16_t{4}}) {
    const int vk = button == 1 ? VK_LBUTTON : button == 2 ? VK_RBUTTON : VK_MBUTTON;
    if (GetAsyncKeyState(vk) < 0) MouseButton(button, false);
  }
  PumpFor(std::chrono::milliseconds(20));
}

void HostFixture::SetUp() {
  // A class name can be registered only once per process, so the result is kept for later tests.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = TopWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kTopClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  // A failed assertion leaves only this function, so derived fixtures check HasFatalFailure()
  // before they go on.
  ASSERT_TRUE(registered);
  // One popup at a known place for the whole program (there is no window manager, so screen
  // and window agree): taking a foreground window down costs Wine a two-second wait, so tests
  // remove only what they put on it, unless they close the window themselves.
  static HWND shared = nullptr;
  // The handle stays non-null after a test destroys the window, so IsWindow decides whether a new
  // one is needed.
  if (shared == nullptr || !IsWindow(shared)) {
    shared = CreateWindowExW(0, kTopClass, L"host test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                             40, 40, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
  }
  top_ = shared;
  ASSERT_NE(top_, nullptr) << "no window: is there an X display?";
  SetForegroundWindow(top_);
  // Injected keys go to the foreground window's thread, so no test starts before the switch has
  // happened.
  ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == top_; }));
}

void HostFixture::TearDown() {
  // Done while the child windows still exist, so that the releases are dispatched before their
  // targets go.
  ReleaseAllInput();
  // A test may have destroyed the window already. Otherwise the first child is removed until none
  // is left, which also ends the hosts placed on it.
  if (top_ != nullptr && IsWindow(top_)) {
    while (HWND child = GetWindow(top_, GW_CHILD)) DestroyWindow(child);
    SetFocus(top_);
  }
  PumpFor(std::chrono::milliseconds(10));
}

UserControlHost* HostFixture::Place(float left, float top, float width, float height,
                                    bool initNew) {
  UserControlPlacement placement;
  placement.parent = top_;
  placement.left = left;
  placement.top = top;
  placement.width = width;
  placement.height = height;
  placement.displayName = L"cmd_Test";
  placement.tagText = L"030102-155";
  host_ = UserControlHost::Create(placement, std::make_unique<RecordingControl>(recording_));
  // With initNew false the host stays at Initialize, so a test can choose InitNew or Load itself.
  if (host_ != nullptr && initNew) host_->InitNew();
  return host_;
}

// Needs a placed host. With the default placement, (10, 7) gives 40 + 20 + 10 = 70 and 40 + 20 + 7
// = 67 on screen. Points outside the control, such as (150, 60), are allowed.
POINT HostFixture::ClientToScreenPoint(int x, int y) const {
  POINT point{x, y};
  ClientToScreen(host_->Hwnd(), &point);
  return point;
}

}  // namespace brindlemark::forms::testing
