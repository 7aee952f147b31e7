// window_answers.exe CLASS: sends WM_GETTEXT, from another process, to the first top-level window
// of that class and prints how long it took to answer and the caption it gave ("12<TAB>text",
// UTF-8), for the end-to-end runs to see that a busy window still answers. Exit status 1 when it
// gave no answer within a second, 2 when there is no such window.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_answers CLASS\n");
    return 2;
  }
  HWND window = FindWindowW(argv[1], nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "no window of that class\n");
    return 2;
  }
  wchar_t text[512] = {};
  DWORD_PTR copied = 0;
  const ULONGLONG start = GetTickCount64();
  // SMTO_BLOCK: this program does nothing else meanwhile; the second is what a player would
  // still call a window that answers.
  const LRESULT answered = SendMessageTimeoutW(window, WM_GETTEXT, 512,
                                               reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 1000,
                                               &copied);
  const ULONGLONG took = GetTickCount64() - start;
  if (answered == 0) {
    std::fprintf(stderr, "no answer within 1000 ms (after %llu ms, error %lu)\n", took,
                 GetLastError());
    return 1;
  }
  const std::wstring caption(text, static_cast<size_t>(copied));
  const int size = WideCharToMultiByte(CP_UTF8, 0, caption.c_str(),
                                       static_cast<int>(caption.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, caption.c_str(), static_cast<int>(caption.size()),
                      bytes.data(), size, nullptr, nullptr);
  std::printf("%llu\t%s\n", took, bytes.c_str());
  return 0;
}
