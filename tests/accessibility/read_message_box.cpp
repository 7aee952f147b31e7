// Reads a message box of another program as a screen reader does: the box found by its title,
// each of its child windows through AccessibleObjectFromWindow, then
//   child Static
//   line <each line of its accessible name>
//   child Button
//   line OK
//   focus OK            (the window text of the control that has the keyboard focus)
// Exit 0 when every call succeeded; otherwise a line on stderr says which failed.
//   read_message_box.exe TITLE
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  return out;
}

BOOL CALLBACK Collect(HWND window, LPARAM children) {
  reinterpret_cast<std::vector<HWND>*>(children)->push_back(window);
  return TRUE;
}

int Failed(const char* what, HRESULT result) {
  std::fprintf(stderr, "%s failed: 0x%08lx\n", what, static_cast<unsigned long>(result));
  return 1;
}

// The child's accessible name, one "line" a line of it; none for a child without a name.
int PrintName(HWND child) {
  IAccessible* accessible = nullptr;
  HRESULT result = AccessibleObjectFromWindow(child, static_cast<DWORD>(OBJID_CLIENT),
                                              __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&accessible));
  if (result != S_OK || accessible == nullptr) return Failed("AccessibleObjectFromWindow", result);
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  result = accessible->get_accName(self, &name);
  accessible->Release();
  if (result == S_FALSE) return 0;  // no name, as for the box's icon
  if (result != S_OK || name == nullptr) return Failed("get_accName", result);
  std::string text = Utf8(name, static_cast<int>(SysStringLen(name)));
  SysFreeString(name);
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::printf("line %s\n", line.c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_message_box TITLE\n");
    return 2;
  }
  const int titleLength = MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
  std::wstring title(static_cast<size_t>(titleLength), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, title.data(), titleLength);
  HWND box = FindWindowW(L"#32770", title.c_str());
  if (box == nullptr || !IsWindowVisible(box)) {
    std::fprintf(stderr, "no visible message box \"%s\"\n", argv[1]);
    return 1;
  }
  const HRESULT com = CoInitialize(nullptr);
  if (FAILED(com)) return Failed("CoInitialize", com);
  std::vector<HWND> children;
  EnumChildWindows(box, Collect, reinterpret_cast<LPARAM>(&children));
  int exitCode = 0;
  for (HWND child : children) {
    if (!IsWindowVisible(child)) continue;
    wchar_t className[64] = {};
    GetClassNameW(child, className, 64);
    std::printf("child %s\n", Utf8(className, static_cast<int>(std::wcslen(className))).c_str());
    if (PrintName(child) != 0) exitCode = 1;
  }
  GUITHREADINFO thread{};
  thread.cbSize = sizeof(thread);
  if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &thread) && thread.hwndFocus) {
    wchar_t text[64] = {};
    GetWindowTextW(thread.hwndFocus, text, 64);
    std::printf("focus %s\n", Utf8(text, static_cast<int>(std::wcslen(text))).c_str());
  }
  std::fflush(stdout);
  CoUninitialize();
  return exitCode;
}
