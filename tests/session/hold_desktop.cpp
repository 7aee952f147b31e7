// Holds Wine's desktop up for a whole test tier. Wine ends its desktop process about a second
// after the last program with a window ends, and every window test would then pay to start it
// again; this hidden window keeps one program with a window alive until the session stops.
//   hold_desktop.exe READY-FILE   creates READY-FILE once its window exists
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: hold_desktop.exe READY-FILE\n", stderr);
    return 2;
  }
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"BrindlemarkHoldDesktop";
  if (RegisterClassW(&windowClass) == 0) {
    std::fprintf(stderr, "hold_desktop: RegisterClassW failed, error %lu\n", GetLastError());
    return 1;
  }
  // Never shown: it only has to exist on the desktop.
  const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Brindlemark test session",
                                      WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr, instance,
                                      nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "hold_desktop: CreateWindowExW failed, error %lu (no X display?)\n",
                 GetLastError());
    return 1;
  }
  const HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_desktop: cannot create the ready file, error %lu\n",
                 GetLastError());
    return 1;
  }
  CloseHandle(ready);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
