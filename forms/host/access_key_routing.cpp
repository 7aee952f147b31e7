// The user-control host's access keys: which hosted control a key belongs to, searched across
// every host window under the key's top-level window, and the key handed to that control. Alt
// with a key a control's access keys hold, a plain key while the focus is on a window that does
// not take characters, Enter to the control marked Default, Escape to the one marked Cancel.
#include "forms/host/call_guard.h"
#include "forms/host/user_control_host.h"

#include <functional>
#include <utility>

namespace brindlemark::forms {

namespace {

// The system's lower case, beyond ASCII too: access keys match whatever the case.
wchar_t LowerCase(wchar_t c) {
  wchar_t text[1] = {c};
  CharLowerBuffW(text, 1);
  return text[0];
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
  if (!Live()) return;
  CallGuard guard(*this);
  control_->AccessKeyPress(keyAscii);
}

}  // namespace brindlemark::forms
