#include "forms/host/user_control_host.h"

#include <windowsx.h>
#include <shellapi.h>

#include <cmath>
#include <exception>
#include <vector>

#include "basics/system_library.h"
#include "forms/host/address.h"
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

// The system's lower case, beyond ASCII too: access keys match whatever the case.
wchar_t LowerCase(wchar_t c) {
  wchar_t text[1] = {c};
  CharLowerBuffW(text, 1);
  return text[0];
}

bool IsHostWindow(HWND window) {
  wchar_t name[64] = {};
  return GetClassNameW(window, name, 64) > 0 && std::wstring_view(name) == kClassName;
}

// Whether the window with the focus takes characters itself, so that a plain key is its own and
// not an access key (an edit field does; a button does not).
bool FocusTakesCharacters(HWND focus) {
  if (focus == nullptr) return false;
  const LRESULT code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
  return (code & (DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) != 0;
}

bool FocusWantsKey(HWND focus, WPARAM key) {
  if (focus == nullptr) return false;
  MSG probe{};
  probe.hwnd = focus;
  probe.message = WM_KEYDOWN;
  probe.wParam = key;
  const LRESULT code =
      SendMessageW(focus, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&probe));
  return (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) != 0;
}

struct HostSearch {
  std::function<bool(UserControlHost&)> matches;
  UserControlHost* found = nullptr;
};

BOOL CALLBACK SearchHosts(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<HostSearch*>(parameter);
  UserControlHost* host = UserControlHost::FromHwnd(window);
  if (host != nullptr && IsWindowEnabled(window) && IsWindowVisible(window) &&
      search->matches(*host)) {
    search->found = host;
    return FALSE;
  }
  return TRUE;
}

UserControlHost* FindHost(HWND topLevel, std::function<bool(UserControlHost&)> matches) {
  if (topLevel == nullptr) return nullptr;
  HostSearch search{std::move(matches)};
  EnumChildWindows(topLevel, SearchHosts, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

// Marks a call into the control. The host is deleted only when the outermost such call has
// returned, so a window destroyed inside a handler never frees the handler's own objects.
class UserControlHost::CallGuard {
 public:
  explicit CallGuard(UserControlHost& host) : host_(host) { ++host_.callDepth_; }
  ~CallGuard() {
    if (--host_.callDepth_ == 0 && host_.deletePending_) delete &host_;
  }
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;

 private:
  UserControlHost& host_;
};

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

UserControlHost::~UserControlHost() {
  if (image_.Dc() != nullptr && displacedFont_ != nullptr) {
    SelectObject(image_.Dc(), displacedFont_);
  }
  if (surfaceHfont_ != nullptr) DeleteObject(surfaceHfont_);
}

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

// --- access keys ---

UserControlHost* UserControlHost::FindAccessKeyOwner(HWND topLevel, wchar_t key) {
  const wchar_t lower = LowerCase(key);
  return FindHost(topLevel, [lower](UserControlHost& host) {
    for (wchar_t accessKey : host.accessKeys_) {
      if (LowerCase(accessKey) == lower) return true;
    }
    return false;
  });
}

bool UserControlHost::TranslateAccessKey(const MSG& message) {
  if (message.hwnd == nullptr) return false;
  HWND topLevel = GetAncestor(message.hwnd, GA_ROOT);
  if (topLevel == nullptr) return false;
  HWND focus = GetFocus();
  UserControlHost* target = nullptr;
  int16_t keyAscii = 0;
  switch (message.message) {
    case WM_SYSCHAR:
      target = FindAccessKeyOwner(topLevel, static_cast<wchar_t>(message.wParam));
      keyAscii = static_cast<int16_t>(message.wParam);
      break;
    case WM_CHAR:
      if (message.wParam < 32 || FocusTakesCharacters(focus)) return false;
      target = FindAccessKeyOwner(topLevel, static_cast<wchar_t>(message.wParam));
      keyAscii = static_cast<int16_t>(message.wParam);
      break;
    case WM_KEYDOWN:
      if (message.wParam == VK_RETURN) {
        if (FocusWantsKey(focus, message.wParam)) return false;
        target = FindHost(topLevel, [](UserControlHost& host) { return host.default_; });
        keyAscii = 13;
      } else if (message.wParam == VK_ESCAPE) {
        if (FocusWantsKey(focus, message.wParam)) return false;
        target = FindHost(topLevel, [](UserControlHost& host) { return host.cancel_; });
        keyAscii = 27;
      }
      break;
    default:
      break;
  }
  if (target == nullptr) return false;
  target->RaiseAccessKey(keyAscii);
  return true;
}

void UserControlHost::RaiseAccessKey(int16_t keyAscii) {
  if (terminated_ || !initialized_) return;
  CallGuard guard(*this);
  control_->AccessKeyPress(keyAscii);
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
  if (initialized_ && !terminated_) {
    if (std::optional<LRESULT> answer = control_->WindowMessage(message, wParam, lParam)) {
      return *answer;
    }
  }
  switch (message) {
    case WM_CREATE:
      OnSize();
      return 0;
    case WM_SIZE:
      OnSize();
      if (initialized_ && !terminated_) control_->Resize();
      return 0;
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
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (dc != nullptr) image_.CopyTo(dc, paint.rcPaint);
      EndPaint(window, &paint);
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
      if (initialized_ && !terminated_) control_->EnterFocus();
      return 0;
    case WM_KILLFOCUS:
      if (initialized_ && !terminated_) control_->ExitFocus();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (initialized_ && !terminated_) {
        control_->KeyDown(static_cast<int16_t>(wParam), ShiftFromKeyboard());
      }
      if (message == WM_KEYDOWN) return 0;
      break;  // Alt combinations still reach the system (Alt+F4, the menu)
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (initialized_ && !terminated_) {
        control_->KeyUp(static_cast<int16_t>(wParam), ShiftFromKeyboard());
      }
      if (message == WM_KEYUP) return 0;
      break;
    case WM_CHAR:
      if (initialized_ && !terminated_) control_->KeyPress(static_cast<int16_t>(wParam));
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
        if (initialized_ && !terminated_ && timerRunning_) control_->TimerTick();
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
  if (!initialized_ || terminated_) return true;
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

void UserControlHost::OnSize() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  clientWidth_ = client.right;
  clientHeight_ = client.bottom;
  HDC windowDc = GetDC(hwnd_);
  const bool first = image_.Dc() == nullptr;
  image_.Resize(windowDc, client.right, client.bottom, SurfaceColourToRgb(backColour_));
  ReleaseDC(hwnd_, windowDc);
  if (first && image_.Dc() != nullptr) {
    // Text is drawn over the face, not in boxes of the back colour.
    SetBkMode(image_.Dc(), TRANSPARENT);
    SetBkColor(image_.Dc(), SurfaceColourToRgb(backColour_));
    SetTextColor(image_.Dc(), SurfaceColourToRgb(foreColour_));
    SelectSurfaceFont();
  }
  ShowImage();
}

void UserControlHost::RenewMetrics() {
  if (followsScreen_) ApplyDpi(ScreenDpi(false), ScreenDpi(true));
}

void UserControlHost::SetDpi(int dpiX, int dpiY) {
  if (dpiX <= 0 || dpiY <= 0) return;
  followsScreen_ = false;
  ApplyDpi(dpiX, dpiY);
}

void UserControlHost::ApplyDpi(int dpiX, int dpiY) {
  if (dpiX == dpiX_ && dpiY == dpiY_) return;
  dpiX_ = dpiX;
  dpiY_ = dpiY;
  SelectSurfaceFont();
  if (initialized_ && !terminated_) {
    CallGuard guard(*this);
    control_->Resize();
  }
}

// The image's colours were turned into RGB when they were set; a system colour's RGB may be
// another one now.
void UserControlHost::ColoursChanged() {
  if (HDC dc = image_.Dc()) {
    SetBkColor(dc, SurfaceColourToRgb(backColour_));
    SetTextColor(dc, SurfaceColourToRgb(foreColour_));
  }
  if (initialized_ && !terminated_) {
    CallGuard guard(*this);
    control_->AmbientChanged(L"");
  }
}

void UserControlHost::OnDestroy() {
  alive_.reset();  // Liveness() expires before anything else goes
  if (timerRunning_) KillTimer(hwnd_, kTimerId);
  timerRunning_ = false;
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (initialized_ && !terminated_) {
    terminated_ = true;
    control_->Terminate();
  }
  terminated_ = true;
}

// One invalidation per paint: while the window still waits for the paint of an earlier one,
// that paint shows the image as it is by then (an invalidation costs a server call under Wine).
void UserControlHost::ShowImage() {
  if (hwnd_ == nullptr || paintPending_) return;
  InvalidateRect(hwnd_, nullptr, FALSE);
  paintPending_ = true;
}

// With the persistent image on, the window is invalidated once, when it is switched off.
void UserControlHost::ImageChanged() {
  if (!persistentImage_) ShowImage();
}

// --- drawing surface ---

HDC UserControlHost::SurfaceDc() {
  // Drawing always goes into the image. With the persistent image off, what is drawn next is
  // shown at the next paint; with it on, only once it is switched off.
  ImageChanged();
  return image_.Dc();
}

// The client size as of the last WM_SIZE, which comes before the control's Resize.
float UserControlHost::ScaleWidth() {
  return hwnd_ != nullptr ? PixelsToScale(clientWidth_, false) : 0.0f;
}

float UserControlHost::ScaleHeight() {
  return hwnd_ != nullptr ? PixelsToScale(clientHeight_, true) : 0.0f;
}

void UserControlHost::SetSurfaceScaleUnit(ScaleUnit unit) {
  if (PixelsPerUnit(unit, 96, false) == 0.0f) {
    throw ContainerRefusal("Invalid property value");
  }
  scaleUnit_ = unit;
}

void UserControlHost::SetPersistentImage(bool on) {
  const bool wasOn = persistentImage_;
  persistentImage_ = on;
  if (wasOn && !on) ShowImage();  // the finished image
}

void UserControlHost::Clear() {
  image_.Fill(SurfaceColourToRgb(backColour_));
  ImageChanged();
}

void UserControlHost::SetSurfaceBackColor(uint32_t colour) {
  backColour_ = colour;
  if (image_.Dc() != nullptr) SetBkColor(image_.Dc(), SurfaceColourToRgb(colour));
  Clear();
}

void UserControlHost::SetSurfaceForeColor(uint32_t colour) {
  foreColour_ = colour;
  if (image_.Dc() != nullptr) SetTextColor(image_.Dc(), SurfaceColourToRgb(colour));
}

void UserControlHost::SetSurfaceFont(FontRef font) {
  surfaceFont_ = std::move(font);
  SelectSurfaceFont();
}

void UserControlHost::SelectSurfaceFont() {
  HDC dc = image_.Dc();
  if (dc == nullptr) return;
  HFONT fresh = surfaceFont_ != nullptr ? surfaceFont_->CreateFontHandle(dpiY_) : nullptr;
  HGDIOBJ previous =
      SelectObject(dc, fresh != nullptr ? static_cast<HGDIOBJ>(fresh) : GetStockObject(DEFAULT_GUI_FONT));
  if (displacedFont_ == nullptr) displacedFont_ = previous;
  if (surfaceHfont_ != nullptr) DeleteObject(surfaceHfont_);
  surfaceHfont_ = fresh;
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

float UserControlHost::OuterWidth() {
  RECT outer{};
  if (hwnd_ != nullptr) GetWindowRect(hwnd_, &outer);
  return static_cast<float>(outer.right - outer.left) * TwipsPerPixel(dpiX_);
}

float UserControlHost::OuterHeight() {
  RECT outer{};
  if (hwnd_ != nullptr) GetWindowRect(hwnd_, &outer);
  return static_cast<float>(outer.bottom - outer.top) * TwipsPerPixel(dpiY_);
}

void UserControlHost::SetOuterWidth(float twips) {
  if (hwnd_ == nullptr) return;
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  // The window answers with WM_SIZE at once, which raises Resize before this returns.
  SetWindowPos(hwnd_, nullptr, 0, 0, TwipsToPixels(twips, false), outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void UserControlHost::SetOuterHeight(float twips) {
  if (hwnd_ == nullptr) return;
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, TwipsToPixels(twips, true),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- talking to the host window ---

void UserControlHost::PropertyChanged(std::wstring_view name) {
  if (changedHandler_) changedHandler_(name);
}

void UserControlHost::RaiseEvent(std::wstring_view name,
                                 std::span<const EventArgument> arguments) {
  if (eventHandler_) eventHandler_(name, arguments);
}

float UserControlHost::HostLeft() {
  if (hwnd_ == nullptr) return 0;
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  MapWindowPoints(HWND_DESKTOP, parent_, reinterpret_cast<POINT*>(&outer), 2);
  return ScaleX(static_cast<float>(outer.left), ScaleUnit::kPixels, parentScaleUnit_);
}

float UserControlHost::HostTop() {
  if (hwnd_ == nullptr) return 0;
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  MapWindowPoints(HWND_DESKTOP, parent_, reinterpret_cast<POINT*>(&outer), 2);
  return ScaleY(static_cast<float>(outer.top), ScaleUnit::kPixels, parentScaleUnit_);
}

float UserControlHost::ScaleX(float value, ScaleUnit from, ScaleUnit to) {
  const int dpi = dpiX_;
  const float fromPixels = PixelsPerUnit(from, dpi, false);
  const float toPixels = PixelsPerUnit(to, dpi, false);
  if (fromPixels == 0.0f || toPixels == 0.0f) throw ContainerRefusal("Invalid property value");
  return value * fromPixels / toPixels;
}

float UserControlHost::ScaleY(float value, ScaleUnit from, ScaleUnit to) {
  const int dpi = dpiY_;
  const float fromPixels = PixelsPerUnit(from, dpi, true);
  const float toPixels = PixelsPerUnit(to, dpi, true);
  if (fromPixels == 0.0f || toPixels == 0.0f) throw ContainerRefusal("Invalid property value");
  return value * fromPixels / toPixels;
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

// --- units ---

float UserControlHost::PixelsToScale(int pixels, bool vertical) const {
  const float perUnit = PixelsPerUnit(scaleUnit_, Dpi(vertical), vertical);
  return perUnit == 0.0f ? static_cast<float>(pixels) : static_cast<float>(pixels) / perUnit;
}

int UserControlHost::TwipsToPixels(float twips, bool vertical) const {
  return static_cast<int>(std::lround(twips / TwipsPerPixel(Dpi(vertical))));
}

}  // namespace brindlemark::forms
