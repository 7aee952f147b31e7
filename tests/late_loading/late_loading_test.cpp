// The DLLs that only one command needs are loaded by that command, from the system folder: the
// open-file dialog (comdlg32), the Save button's sound (winmm), the shell's open of an address
// and a file dropped on the editor's window (shell32). Run twice: as is, where each use finds its function; and with the three DLLs
// missing (disabled for Wine), where each use fails with a message that names what is missing,
// and nothing crashes.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "basics/ole_on_first_use.h"
#include "controls/button_xp/button_xp.h"
#include "dialogs/scn_common_dialog.h"
#include "main_window/frm_main.h"
#include "tests/forms_host/shell_recorder.h"

namespace brindlemark {
namespace {

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The file a loaded module came from, or empty when it is not loaded.
std::wstring LoadedFrom(const wchar_t* dll) {
  HMODULE module = GetModuleHandleW(dll);
  if (module == nullptr) return {};
  wchar_t path[MAX_PATH]{};
  GetModuleFileNameW(module, path, MAX_PATH);
  return Lower(path);
}

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH]{};
  GetSystemDirectoryW(folder, MAX_PATH);
  return Lower(folder) + L"\\";
}

// The first visible dialog-class window of this thread whose caption is `caption` (any caption
// when empty): the open-file dialog or a message box, inside its own modal loop.
struct Found {
  std::wstring caption;
  HWND window = nullptr;
};
BOOL CALLBACK FindDialog(HWND window, LPARAM parameter) {
  auto* found = reinterpret_cast<Found*>(parameter);
  wchar_t className[32]{};
  wchar_t caption[256]{};
  GetClassNameW(window, className, 32);
  GetWindowTextW(window, caption, 256);
  if (IsWindowVisible(window) && std::wstring(className) == L"#32770" &&
      (found->caption.empty() || found->caption == caption)) {
    found->window = window;
    return FALSE;
  }
  return TRUE;
}

// Closes the dialog the current modal loop shows, keeping its caption and its message text.
struct Closed {
  bool seen = false;
  std::wstring caption;
  std::wstring text;
};
Closed* g_closed = nullptr;
void CALLBACK CloseDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  Found found;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
  if (found.window == nullptr || g_closed == nullptr) return;
  KillTimer(nullptr, timer);
  g_closed->seen = true;
  wchar_t text[512]{};
  GetWindowTextW(found.window, text, 512);
  g_closed->caption = text;
  text[0] = L'\0';
  GetDlgItemTextW(found.window, 0xFFFF, text, 512);  // a message box's text
  g_closed->text = text;
  PostMessageW(found.window, WM_COMMAND, IDCANCEL, 0);
}

// Runs `show` (which opens a modal dialog) and closes that dialog once it is up.
template <typename Show>
Closed ShowAndClose(Show show) {
  Closed closed;
  g_closed = &closed;
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, CloseDialog);
  show();
  KillTimer(nullptr, timer);
  g_closed = nullptr;
  return closed;
}

// The editor's window with its prompts recorded: every message box's text, answered OK.
class RecordedPrompts final : public FrmMainPrompts {
 public:
  std::wstring OpenFileName(HWND, std::wstring_view, std::wstring_view, bool&) override {
    return L"-1";
  }
  int ShowMessage(HWND, std::wstring_view text, std::wstring_view, UINT) override {
    messages.emplace_back(text);
    return IDOK;
  }
  std::optional<std::string> ChooseFromHistory(HWND, const HistoryView&) override { return {}; }
  std::vector<std::wstring> messages;
};

// Drops one file on the window, as the shell does: a DROPFILES block with its path.
void DropOn(HWND window, const std::wstring& path) {
  const std::wstring list = path + L'\0' + L'\0';
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(drop + 1, list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

// As the program makes it: OLE is not started for the window (basics/ole_on_first_use.h).
class EditorWindow {
 public:
  EditorWindow() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    created_ = form_.Create(GetModuleHandleW(nullptr));
  }
  ~EditorWindow() {
    if (form_.hwnd() != nullptr) DestroyWindow(form_.hwnd());
    EndOleUse();
  }
  bool created() const { return created_; }
  frmMain& form() { return form_; }
  RecordedPrompts prompts;

 private:
  frmMain form_{prompts, false};
  bool created_ = false;
};

// Polls, without a message loop (this test has no window to serve).
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Sleep(50);
  }
  return true;
}

// None of the three is loaded before its command runs; each then comes from the system folder.
TEST(LateLoading, EachCommandLoadsItsDllFromTheSystemFolder) {
  EditorWindow editor;  // its window takes drops, without the shell's DLL yet
  ASSERT_TRUE(editor.created());
  for (const wchar_t* dll : {L"comdlg32.dll", L"winmm.dll", L"shell32.dll"}) {
    EXPECT_EQ(LoadedFrom(dll), L"") << testing::PrintToString(std::wstring(dll))
                                     << " is loaded before its command ran";
  }
  const ButtonXpSystem system = ButtonXpSystem::Real();

  // A drop is read through shell32, loaded then: the dropped path reaches Open.
  DropOn(editor.form().hwnd(), L"Z:\\no such folder\\dropped.exe");
  ASSERT_EQ(editor.prompts.messages.size(), 1u);
  EXPECT_NE(editor.prompts.messages[0].find(L"dropped.exe\" does not exist"), std::wstring::npos)
      << testing::PrintToString(editor.prompts.messages[0]);
  EXPECT_EQ(LoadedFrom(L"shell32.dll"), SystemFolder() + L"shell32.dll");

  Scn_Common_Dialog dialog;
  const Closed shown = ShowAndClose([&] { dialog.OpenFileName(nullptr, L"late", L"All|*.*"); });
  EXPECT_TRUE(shown.seen) << "no open-file dialog came up";
  EXPECT_EQ(shown.caption, L"late");
  EXPECT_EQ(dialog.g_LoadFailure, L"");

  const std::wstring click = std::filesystem::absolute(L"click.wav").wstring();
  EXPECT_TRUE(system.playSound(click)) << "PlaySoundW was not found or refused the sound";

  // The prefix's mail program records what it is asked to open.
  const shell_test::ShellRecorder recorder(BM_RECORDER_UNIX_PATH, BM_OPENED_LOG_UNIX_PATH,
                                        {L"Mailers"});
  ASSERT_TRUE(recorder.ready());
  EXPECT_TRUE(recorder.OpenedAfter(
      "mailto:late@example.invalid",
      [&] { system.shellOpen(nullptr, L"mailto:late@example.invalid"); }, PollUntil))
      << recorder.Log();

  for (const wchar_t* dll : {L"comdlg32.dll", L"winmm.dll", L"shell32.dll"}) {
    EXPECT_EQ(LoadedFrom(dll), SystemFolder() + dll);
  }
}

// Whether OLE (COM's apartment) is started on this thread.
bool OleStarted() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  return CoGetApartmentType(&type, &qualifier) == S_OK;
}

// The editor's window starts without OLE; what needs it starts it: a screen reader's request
// for the Save button's object, the open-file dialog, the shell's open of an address.
TEST(LateLoading, OleStartsWithTheFirstUseThatNeedsIt) {
  EndOleUse();  // what an earlier test of this process started
  ASSERT_FALSE(OleStarted());
  EditorWindow editor;
  ASSERT_TRUE(editor.created());
  ShowWindow(editor.form().hwnd(), SW_SHOWNA);
  UpdateWindow(editor.form().hwnd());
  EXPECT_FALSE(OleStarted()) << "the window started OLE";
  SendMessageW(editor.form().SaveButton(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
  EXPECT_TRUE(OleStarted()) << "a screen reader's request";
  EndOleUse();
  ASSERT_FALSE(OleStarted());

  Scn_Common_Dialog dialog;
  const Closed shown = ShowAndClose([&] { dialog.OpenFileName(nullptr, L"ole", L"All|*.*"); });
  EXPECT_TRUE(shown.seen) << "no open-file dialog came up";
  EXPECT_TRUE(OleStarted()) << "the open-file dialog";
  EndOleUse();

  const shell_test::ShellRecorder recorder(BM_RECORDER_UNIX_PATH, BM_OPENED_LOG_UNIX_PATH,
                                        {L"Mailers"});
  ASSERT_TRUE(recorder.ready());
  EXPECT_TRUE(recorder.OpenedAfter(
      "mailto:ole@example.invalid",
      [&] { ButtonXpSystem::Real().shellOpen(nullptr, L"mailto:ole@example.invalid"); },
      PollUntil))
      << recorder.Log();
  EXPECT_TRUE(OleStarted()) << "the shell's open of an address";
}

// With the DLLs missing, Open says why it shows no dialog; the sound and the address fail
// quietly, as a sound or an address that does not work always does.
TEST(MissingSystemDlls, EachCommandFailsWithAMessageAndNothingCrashes) {
  ASSERT_EQ(LoadLibraryW(L"comdlg32.dll"), nullptr) << "this test needs comdlg32.dll disabled";

  Scn_Common_Dialog dialog;
  EXPECT_EQ(dialog.OpenFileName(nullptr, L"late", L"All|*.*"), Scn_Common_Dialog::kCancelled);
  EXPECT_EQ(dialog.g_LoadFailure.rfind(L"comdlg32.dll could not be loaded from the system folder (the system says: ",
                                       0),
            0u)
      << testing::PrintToString(dialog.g_LoadFailure);

  DesktopPrompts prompts;
  bool readOnly = false;
  std::wstring path;
  const Closed report = ShowAndClose(
      [&] { path = prompts.OpenFileName(nullptr, L"pes2012.exe", L"All|*.*", readOnly); });
  EXPECT_EQ(path, Scn_Common_Dialog::kCancelled);
  ASSERT_TRUE(report.seen) << "Open showed no message";
  EXPECT_EQ(report.caption, frmMain::kAppTitle);
  EXPECT_EQ(report.text, L"The open-file dialog is not available: " + dialog.g_LoadFailure + L".");

  const ButtonXpSystem system = ButtonXpSystem::Real();
  EXPECT_FALSE(system.playSound(std::filesystem::absolute(L"click.wav").wstring()));
  system.shellOpen(nullptr, L"mailto:late@example.invalid");  // returns, nothing opened

  // A drop on the editor says that it cannot be read, and why.
  EditorWindow editor;
  ASSERT_TRUE(editor.created());
  DropOn(editor.form().hwnd(), L"Z:\\pes2012.exe");
  ASSERT_EQ(editor.prompts.messages.size(), 1u);
  EXPECT_EQ(editor.prompts.messages[0].rfind(L"The dropped file cannot be read: shell32.dll could "
                                             L"not be loaded from the system folder (the system "
                                             L"says: ",
                                             0),
            0u)
      << testing::PrintToString(editor.prompts.messages[0]);
  EXPECT_EQ(editor.form().GamePath(), L"");
}

}  // namespace
}  // namespace brindlemark
