// Brindlemark's start: the main window (with the file given on the command line, if any), and the
// message loop that gives it its keyboard handling.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

#include "basics/ole_on_first_use.h"
#include "forms/host/user_control_host.h"
#include "main_window/frm_main.h"
#include "teams/team_catalogue.h"
#include "teams/team_list_file.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // OLE starts with the first thing that needs it (basics/ole_on_first_use.h), not here.
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);

  brindlemark::DesktopPrompts prompts;
  brindlemark::frmMain form(prompts);
  if (!form.Create(instance)) {
    std::wstring why = L"The main window could not be created.";
    if (!form.CreateFailure().empty()) {
      why += L'\n';
      why += form.CreateFailure();
    }
    MessageBoxW(nullptr, why.c_str(), L"Brindlemark", MB_OK | MB_ICONERROR);
    brindlemark::EndOleUse();
    return 1;
  }
  ShowWindow(form.hwnd(), showCommand);
  UpdateWindow(form.hwnd());
  // The player's team lists, before any list or name is shown (the lists fill, and the boxes
  // name their teams, from the first Open on): every name comes from them. Read once the
  // window shows, so that a long list does not keep it from showing.
  brindlemark::LoadedTeamLists teams = brindlemark::LoadTeamLists(brindlemark::TeamListFiles());
  brindlemark::UseTeamList(std::move(teams.list));
  // One message for every line of a team list that was skipped; none for good lists.
  if (const std::wstring report = brindlemark::TeamListStartupReport(teams); !report.empty()) {
    prompts.ShowMessage(form.hwnd(), report, brindlemark::frmMain::kAppTitle,
                        MB_OK | MB_ICONWARNING);
  }
  // A path as the first argument (what dropping a file on the exe gives too) opens at start as
  // if chosen in Menu, Open.
  if (__argc > 1 && __wargv != nullptr && __wargv[1] != nullptr) form.OpenArgument(__wargv[1]);

  const int exitCode = brindlemark::forms::UserControlHost::RunMessageLoop(
      [&](const MSG& message) { return form.TranslateKeyboard(message); });
  brindlemark::EndOleUse();
  return exitCode;
}
