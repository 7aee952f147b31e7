// brindlemark-gallery: Button_XP in its five styles and its looks side by side, for people who
// use or change the control. Not part of the editor.
#include <windows.h>
#include <ole2.h>

#include "forms/host/user_control_host.h"
#include "gallery/gallery_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  const HRESULT ole = OleInitialize(nullptr);
  brindlemark::gallery::GalleryWindow gallery;
  if (!gallery.Create(instance)) {
    MessageBoxW(nullptr, gallery.Failure().c_str(), L"Button_XP gallery", MB_OK | MB_ICONERROR);
    if (SUCCEEDED(ole)) OleUninitialize();
    return 1;
  }
  ShowWindow(gallery.hwnd(), showCommand);
  UpdateWindow(gallery.hwnd());

  MSG message{};
  int exitCode = 0;
  while (true) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      exitCode = static_cast<int>(message.wParam);
      break;
    }
    if (got == -1) {
      exitCode = 1;
      break;
    }
    if (gallery.TranslateKeyboard(message)) continue;
    if (brindlemark::forms::UserControlHost::TranslateAccessKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  return exitCode;
}
