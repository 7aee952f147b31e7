#include "forms/host/user_control_host.h"

#include <windowsx.h>
#include <shellapi.h>

#include <exception>

#include "basics/ole_on_first_use.h"
#include "basics/system_library.h"
#include "forms/host/address.h"
#include "forms/host/call_guard.h"
#include "forms/host/input_conventions.h"
#include "forms/font.h"
#include "forms/picture.h"

namespace brindlemark::forms {

namespace {

constexpr wchar_t kClassName[] = L"BrindlemarkUserControl";
constexpr UINT_PTR kTimerId = 1;
// Sent to child windows when the DPI of their top-level window changed (Windows 10 1703 on);
// named here since the headers give it only for newer target versions.
constexpr UINT kDpiChangedAfterParent = 0x02E3;

// The pointer a custom pointer picture gives: icons (and cursors, which load as icons) only.
HCURSOR CursorOfPicture(const PictureRef& picture) {
  if (picture == nullptr || picture->Type() != kPictureIcon) return nullptr;
  return static_cast<HCURSOR>(LongToHandle(static_cast<LONG>(picture->Handle())));
}

bool IsHostWindow(HWND window) {
  wchar_t name[64] = {};
  return GetClassNameW(window, name, 64) > 0 && std::wstring_view(name) == kClassName;
}

}  // namespace

UserControlHost* UserControlHost::Create(const UserControlPlacement& placement,
                                         std::unique_ptr<UserControl> control) {
  if (control == nullptr || placement.parent == nullptr) return nullptr;
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Double clicks on: the second press of a double click arrives as WM_xBUTTONDBLCLK.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0 ||
           GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered) return nullptr;

  auto* host = new UserControlHost(placement, std::move(control));
  std::weak_ptr<const void> alive = host->alive_;
  const int x = host->TwipsToPixels(placement.left, false);
  const int y = host->TwipsToPixels(placement.top, true);
  const int width = host->TwipsToPixels(placement.width, false);
  const int height = host->TwipsToPixels(placement.height, true);
  HWND window = CreateWindowExW(
      0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, x, y, width,
      height, placement.parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(placement.controlId)),
      GetModuleHandleW(nullptr), host);
  if (window == nullptr) {
    // A window that failed after WM_NCCREATE has been destroyed, and the host with it.
    if (!alive.expired()) delete host;
    return nullptr;
  }
  // New children come last in the keyboard order; a given place puts it right after a sibling.
  if (placement.insertAfter != nullptr) {
    SetWindowPos(window, placement.insertAfter, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  host->initialized_ = true;
  {
    CallGuard guard(*host);
    host->control_->Initialize(*host);
  }
  return alive.expired() ? nullptr : host;  // a control may close its window even here
}

UserControlHost* UserControlHost::FromHwnd(HWND window) {
  if (window == nullptr || !IsHostWindow(window)) return nullptr;
  return reinterpret_cast<UserControlHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

UserControlHost::UserControlHost(const UserControlPlacement& placement,
                                 std::unique_ptr<UserControl> control)
    : parent_(placement.parent),
      control_(std::move(control)),
      tagText_(placement.tagText),
      ambientFont_(placement.ambientFont),
      displayName_(placement.displayName),
      userMode_(placement.userMode),
      parentScaleUnit_(placement.parentScaleUnit),
      parentPicture_(placement.parentPicture) {
  // Read once (a screen DC costs about 100 microseconds under Wine) and renewed by RenewMetrics.
  followsScreen_ = placement.dpiX <= 0 || placement.dpiY <= 0;
  dpiX_ = followsScreen_ ? ScreenDpi(false) : placement.dpiX;
  dpiY_ = followsScreen_ ? ScreenDpi(true) : placement.dpiY;
}

UserControlHost::~UserControlHost() = default;

void UserControlHost::Destroy() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

bool UserControlHost::InitNew() {
  if (propertiesRaised_ || terminated_) return false;
  propertiesRaised_ = true;
  std::weak_ptr<const void> alive = alive_;
  CallGuard guard(*this);
  control_->InitProperties();
  if (alive.expired()) return false;
  control_->Resize();
  return !alive.expired();
}

bool UserControlHost::Load(PropertyBag& bag) {
  if (propertiesRaised_ || terminated_) return false;
  propertiesRaised_ = true;
  std::weak_ptr<const void> alive = alive_;
  CallGuard guard(*this);
  control_->ReadProperties(bag);
  if (alive.expired()) return false;
  control_->Resize();
  return !alive.expired();
}

void UserControlHost::Save(PropertyBag& bag) {
  if (terminated_) return;
  CallGuard guard(*this);
  control_->WriteProperties(bag);
}

void UserControlHost::SetAmbientFont(FontRef font) {
  ambientFont_ = std::move(font);
  if (terminated_) return;
  CallGuard guard(*this);
  control_->AmbientChanged(L"Font");
}

void UserControlHost::SetAmbientDisplayName(std::wstring name) {
  displayName_ = std::move(name);
  if (terminated_) return;
  CallGuard guard(*this);
  control_->AmbientChanged(L"DisplayName");
}

void UserControlHost::SetAmbientUserMode(bool userMode) {
  userMode_ = userMode;
  if (terminated_) return;
  CallGuard guard(*this);
  control_->AmbientChanged(L"UserMode");
}

// --- window ---

LRESULT CALLBACK UserControlHost::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* host = static_cast<UserControlHost*>(create->lpCreateParams);
    host->hwnd_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
  }
  auto* host = reinterpret_cast<UserControlHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (host == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  CallGuard guard(*host);
  try {
    return host->HandleMessage(message, wParam, lParam);
  } catch (const std::exception& error) {
    // An exception must not unwind through the system's message dispatch; the message is
    // dropped and the window goes on.
    OutputDebugStringA(error.what());
    return 0;
  }
}

LRESULT UserControlHost::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = hwnd_;
  if (Live()) {
    if (std::optional<LRESULT> answer = control_->WindowMessage(message, wParam, lParam)) {
      return *answer;
    }
  }
  switch (message) {
    case WM_CREATE:
      OnSize();
      ShowImage();
      return 0;
    case WM_SIZE: {
      OnSize();
      // The control's resize ends with a repaint, which shows the image; a control that shows
      // nothing gets the image as it is. A repaint that went to the window at once covered
      // what the new size left to paint: no WM_PAINT is needed for it (one costs about a third
      // of a resize under Wine).
      const uint64_t shown = imageShown_;
      if (Live()) control_->Resize();
      if (imageShown_ == shown) {
        ShowImage();
      } else if (!paintPending_) {
        ValidateRect(hwnd_, nullptr);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the image covers the whole client area
    case WM_DPICHANGED:
    case kDpiChangedAfterParent:
    case WM_DISPLAYCHANGE:
      RenewMetrics();
      break;
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETHIGHCONTRAST) ColoursChanged();
      RenewMetrics();
      break;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      ColoursChanged();
      break;
    case WM_PAINT: {
      paintPending_ = false;
      const gdi::PaintDc paint(window);
      if (paint) image_.CopyTo(paint.get(), paint.Area());
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(window, &client);
      image_.CopyTo(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == window && LOWORD(lParam) == HTCLIENT &&
          HandleSetCursor()) {
        return TRUE;
      }
      break;
    case WM_SETFOCUS:
      if (Live()) control_->EnterFocus();
      return 0;
    case WM_KILLFOCUS:
      if (Live()) control_->ExitFocus();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (Live()) {
        control_->KeyDown(static_cast<int16_t>(wParam), ShiftFromKeyboard());
      }
      if (message == WM_KEYDOWN) return 0;
      break;  // Alt combinations still reach the system (Alt+F4, the menu)
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (Live()) {
        control_->KeyUp(static_cast<int16_t>(wParam), ShiftFromKeyboard());
      }
      if (message == WM_KEYUP) return 0;
      break;
    case WM_CHAR:
      if (Live()) control_->KeyPress(static_cast<int16_t>(wParam));
      return 0;
    case WM_SYSCHAR: {
      // A message loop that does not translate access keys itself still gets them here, while
      // the focus is on a user control.
      MSG asMessage{window, message, wParam, lParam, 0, {}};
      if (TranslateAccessKey(asMessage)) return 0;
      break;
    }
    case WM_TIMER:
      if (wParam == kTimerId) {
        if (Live() && timerRunning_) control_->TimerTick();
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the releases of the presses seen so far go there.
      if (reinterpret_cast<HWND>(lParam) != window) pressesSeen_ = 0;
      break;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_NCDESTROY:
      alive_.reset();
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      deletePending_ = true;  // done by the outermost CallGuard, the one around this message
      return 0;
    default:
      if (HandleMouse(message, wParam, lParam)) return 0;
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool UserControlHost::HandleMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
      break;
    default:
      return false;
  }
  if (!Live()) return true;
  const int16_t shift = ShiftFromMouseKeys(wParam);
  const float x = PixelsToScale(GET_X_LPARAM(lParam), false);
  const float y = PixelsToScale(GET_Y_LPARAM(lParam), true);
  std::weak_ptr<const void> alive = alive_;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // As the system's buttons do: a press takes the focus and captures the mouse, so that the
      // release reaches the control wherever it happens.
      if (GetFocus() != hwnd_) SetFocus(hwnd_);
      if (alive.expired()) return true;
      SetCapture(hwnd_);
      pressesSeen_ = static_cast<int16_t>(pressesSeen_ | ButtonOfMessage(message));
      control_->MouseDown(ButtonOfMessage(message), shift, x, y);
      return true;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      // The second press of a double click: captured like a press, delivered as DblClick.
      if (GetFocus() != hwnd_) SetFocus(hwnd_);
      if (alive.expired()) return true;
      SetCapture(hwnd_);
      pressesSeen_ = static_cast<int16_t>(pressesSeen_ | ButtonOfMessage(message));
      control_->DblClick();
      return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      // Only the release of a press the control saw is its own: a press elsewhere dragged onto
      // the control, or the click that closes a dropped-down list over it, is not a click.
      const int16_t button = ButtonOfMessage(message);
      const bool pressSeen = (pressesSeen_ & button) != 0;
      pressesSeen_ = static_cast<int16_t>(pressesSeen_ & ~button);
      // wParam no longer holds the released button: release when no button is left held.
      if (ButtonsHeld(wParam) == 0 && GetCapture() == hwnd_) ReleaseCapture();
      if (alive.expired() || !pressSeen) return true;
      control_->MouseUp(button, shift, x, y);
      return true;
    }
    default:
      control_->MouseMove(ButtonsHeld(wParam), shift, x, y);
      return true;
  }
}

bool UserControlHost::HandleSetCursor() {
  if (pointerCode_ == kPointerDefault) return false;  // the class's arrow, or the parent's say
  if (pointerCode_ == kPointerCustom) {
    HCURSOR custom = CursorOfPicture(mouseIcon_);
    SetCursor(custom != nullptr ? custom : LoadCursorW(nullptr, IDC_ARROW));
    return true;
  }
  LPCWSTR system = SystemCursorForPointer(pointerCode_);
  if (system == nullptr) return false;
  SetCursor(LoadCursorW(nullptr, system));
  return true;
}

void UserControlHost::OnDestroy() {
  alive_.reset();  // Liveness() expires before anything else goes
  if (timerRunning_) KillTimer(hwnd_, kTimerId);
  timerRunning_ = false;
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (Live()) {
    terminated_ = true;
    control_->Terminate();
  }
  terminated_ = true;
}

bool UserControlHost::Enabled() { return hwnd_ != nullptr && IsWindowEnabled(hwnd_) != FALSE; }

void UserControlHost::SetEnabled(bool enabled) {
  if (hwnd_ == nullptr) return;
  if (!enabled && GetCapture() == hwnd_) ReleaseCapture();
  EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

void UserControlHost::SetMousePointer(int16_t code) {
  if (!IsKnownPointerCode(code)) throw ContainerRefusal("Invalid property value");
  pointerCode_ = code;
}

// --- talking to the host window ---

void UserControlHost::PropertyChanged(std::wstring_view name) {
  if (changedHandler_) changedHandler_(name);
}

void UserControlHost::RaiseEvent(std::wstring_view name,
                                 std::span<const EventArgument> arguments) {
  if (eventHandler_) eventHandler_(name, arguments);
}

// --- timer ---

void UserControlHost::SetTimerInterval(uint32_t milliseconds) {
  timerInterval_ = milliseconds;
  ApplyTimer();
}

void UserControlHost::SetTimerEnabled(bool enabled) {
  timerEnabled_ = enabled;
  ApplyTimer();
}

void UserControlHost::ApplyTimer() {
  if (hwnd_ == nullptr) return;
  // An interval of 0 does not tick. SetTimer on a running timer restarts its interval.
  if (timerEnabled_ && timerInterval_ > 0) {
    timerRunning_ = SetTimer(hwnd_, kTimerId, timerInterval_, nullptr) != 0;
  } else if (timerRunning_) {
    KillTimer(hwnd_, kTimerId);
    timerRunning_ = false;
  }
}

// --- navigation, yield, capture ---

void UserControlHost::NavigateTo(std::wstring_view target, std::wstring_view /*location*/,
                                 std::wstring_view /*frame*/) {
  const std::wstring address(target);
  if (!IsWebAddress(address)) return;  // stored settings may come from anywhere
  // shell32.dll loads with the first address opened, not at start.
  static const auto shellExecute =
      LoadSystemFunctionAs<decltype(&ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
  if (shellExecute) {
    OleOnFirstUse();  // the shell may start extensions of its own for the address
    shellExecute.call(parent_, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
}

void UserControlHost::DoEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Not ours to take: put it back for the program's own loop, and stop.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (TranslateAccessKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void UserControlHost::SetMouseCapture() {
  if (hwnd_ != nullptr) SetCapture(hwnd_);
}

void UserControlHost::ReleaseMouseCapture() {
  if (hwnd_ != nullptr && GetCapture() == hwnd_) ReleaseCapture();
}

}  // namespace brindlemark::forms
