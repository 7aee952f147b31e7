// Reads the running editor's Save button from another process, as a screen reader does: the
// button found by its window text under the main window (found by its class), its object through
// AccessibleObjectFromWindow, then one line per property:
//   role 43
//   name Save
//   state focusable focused
//   location 8 200 289 25
//   action Press
// With the argument "press" it then does the default action and prints "press 0x00000000"
// (the HRESULT). Exit 0 when every call succeeded; otherwise a line on stderr says which failed.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The editor's window by its class: its caption names the open file once one is open.
constexpr wchar_t kMainWindowClass[] = L"BrindlemarkMain";
constexpr wchar_t kButtonText[] = L"Save";

std::string Utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  return out;
}

BOOL CALLBACK FindByText(HWND window, LPARAM found) {
  wchar_t text[64] = {};
  GetWindowTextW(window, text, 64);
  if (std::wcscmp(text, kButtonText) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

int Failed(const char* what, HRESULT result) {
  std::fprintf(stderr, "%s failed: 0x%08lx\n", what, static_cast<unsigned long>(result));
  return 1;
}

std::string StateNames(long bits) {
  struct Name {
    long bit;
    const char* text;
  };
  static const Name kNames[] = {
      {STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_FOCUSABLE, "focusable"},
      {STATE_SYSTEM_FOCUSED, "focused"},         {STATE_SYSTEM_PRESSED, "pressed"},
      {STATE_SYSTEM_DEFAULT, "default"},         {STATE_SYSTEM_INVISIBLE, "invisible"},
  };
  std::string names;
  for (const Name& name : kNames) {
    if ((bits & name.bit) == 0) continue;
    if (!names.empty()) names += ' ';
    names += name.text;
    bits &= ~name.bit;
  }
  if (bits != 0) {
    char rest[32];
    std::snprintf(rest, sizeof rest, "%s0x%lx", names.empty() ? "" : " ",
                  static_cast<unsigned long>(bits));
    names += rest;
  }
  return names.empty() ? "none" : names;
}

int Read(IAccessible* accessible, bool press) {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;

  VARIANT role;
  VariantInit(&role);
  HRESULT result = accessible->get_accRole(self, &role);
  if (result != S_OK || role.vt != VT_I4) return Failed("get_accRole", result);
  std::printf("role %ld\n", role.lVal);

  BSTR name = nullptr;
  result = accessible->get_accName(self, &name);
  if (result != S_OK || name == nullptr) return Failed("get_accName", result);
  std::printf("name %s\n", Utf8(name, static_cast<int>(SysStringLen(name))).c_str());
  SysFreeString(name);

  VARIANT state;
  VariantInit(&state);
  result = accessible->get_accState(self, &state);
  if (result != S_OK || state.vt != VT_I4) return Failed("get_accState", result);
  std::printf("state %s\n", StateNames(state.lVal).c_str());

  long left = 0, top = 0, width = 0, height = 0;
  result = accessible->accLocation(&left, &top, &width, &height, self);
  if (result != S_OK) return Failed("accLocation", result);
  std::printf("location %ld %ld %ld %ld\n", left, top, width, height);

  BSTR action = nullptr;
  result = accessible->get_accDefaultAction(self, &action);
  if (result != S_OK || action == nullptr) return Failed("get_accDefaultAction", result);
  std::printf("action %s\n", Utf8(action, static_cast<int>(SysStringLen(action))).c_str());
  SysFreeString(action);

  if (press) {
    result = accessible->accDoDefaultAction(self);
    std::printf("press 0x%08lx\n", static_cast<unsigned long>(result));
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool press = argc > 1 && std::strcmp(argv[1], "press") == 0;
  HWND main = FindWindowW(kMainWindowClass, nullptr);
  if (main == nullptr) {
    std::fprintf(stderr, "no window of the class \"BrindlemarkMain\"\n");
    return 1;
  }
  HWND button = nullptr;
  EnumChildWindows(main, FindByText, reinterpret_cast<LPARAM>(&button));
  if (button == nullptr) {
    std::fprintf(stderr, "no window with the text \"Save\" under the main window\n");
    return 1;
  }

  const HRESULT com = CoInitialize(nullptr);
  if (FAILED(com)) return Failed("CoInitialize", com);
  IAccessible* accessible = nullptr;
  const HRESULT found = AccessibleObjectFromWindow(
      button, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
      reinterpret_cast<void**>(&accessible));
  int exitCode = 0;
  if (found != S_OK || accessible == nullptr) {
    exitCode = Failed("AccessibleObjectFromWindow", found);
  } else {
    exitCode = Read(accessible, press);
    accessible->Release();
  }
  CoUninitialize();
  return exitCode;
}
