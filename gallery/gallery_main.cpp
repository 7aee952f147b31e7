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

  const int exitCode = brindlemark::forms::UserControlHost::RunMessageLoop(
      [&](const MSG& message) { return gallery.TranslateKeyboard(message); });
  if (SUCCEEDED(ole)) OleUninitialize();
  return exitCode;
}
