// Brindlemark's start: the main window, and the message loop that gives it its keyboard handling.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "forms/host/user_control_host.h"
#include "main_window/frm_main.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // The Save button's pictures and its accessible object go through OLE.
  const HRESULT ole = OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);

  brindlemark::DesktopPrompts prompts;
  brindlemark::frmMain form(prompts);
  if (!form.Create(instance)) {
    std::wstring why = L"The main window could not be created.";
    if (!form.CreateFailure().empty()) why += L"\n" + form.CreateFailure();
    MessageBoxW(nullptr, why.c_str(), L"Brindlemark", MB_OK | MB_ICONERROR);
    if (SUCCEEDED(ole)) OleUninitialize();
    return 1;
  }
  ShowWindow(form.hwnd(), showCommand);
  UpdateWindow(form.hwnd());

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
    if (form.TranslateKeyboard(message)) continue;
    if (brindlemark::forms::UserControlHost::TranslateAccessKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  return exitCode;
}
