// window_text.exe TITLE: the texts of the child windows of every visible top-level window with
// that title, one line each (UTF-8), for the end-to-end runs to read what a message box says.
// Exit status 1 when no such window is shown.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  const wchar_t* title;
  bool found = false;
};

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::wstring TextOf(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const auto got = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got));
  return text;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
  const std::wstring text = TextOf(child);
  if (!text.empty()) std::printf("%s\n", Utf8(text).c_str());
  return TRUE;
}

BOOL CALLBACK Visit(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  if (IsWindowVisible(window) && TextOf(window) == search.title) {
    search.found = true;
    EnumChildWindows(window, PrintChild, 0);
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_text TITLE\n");
    return 2;
  }
  Search search{argv[1]};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
  return search.found ? 0 : 1;
}
