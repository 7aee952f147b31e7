// The real open-file dialog under Wine, answered from a timer that runs inside the dialog's own
// modal loop: the records it is given (title, filters, no options) and what comes back.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/scn_common_dialog.h"
#include "tests/portable/test_files.h"

namespace brindlemark {
namespace {

using test::Narrow;

// What the dialog showed when the timer found it.
struct Seen {
  std::wstring title;
  std::vector<std::wstring> filters;
  LRESULT selectedFilter = -1;
  bool readOnlyBox = false;
};

// The one dialog the timer answers, and how.
struct Answer {
  std::wstring typedPath;  // empty: press Cancel
  bool tickReadOnly = false;
  Seen seen;
  bool found = false;
};
Answer* g_answer = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM result) {
  wchar_t className[32]{};
  GetClassNameW(window, className, 32);
  if (IsWindowVisible(window) && std::wstring(className) == L"#32770") {
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr || g_answer == nullptr) return;
  KillTimer(nullptr, timer);
  g_answer->found = true;
  Seen& seen = g_answer->seen;
  wchar_t text[512]{};
  GetWindowTextW(dialog, text, 512);
  seen.title = text;
  HWND types = GetDlgItem(dialog, cmb1);
  const LRESULT count = SendMessageW(types, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t entry[256]{};
    SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
    seen.filters.emplace_back(entry);
  }
  seen.selectedFilter = SendMessageW(types, CB_GETCURSEL, 0, 0);
  HWND readOnly = GetDlgItem(dialog, chx1);
  seen.readOnlyBox = readOnly != nullptr && IsWindowVisible(readOnly);

  if (g_answer->typedPath.empty()) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  // The file name field is a combo box in the newer layout and an edit in the older one.
  HWND name = GetDlgItem(dialog, cmb13);
  if (name == nullptr) name = GetDlgItem(dialog, edt1);
  SetWindowTextW(name, g_answer->typedPath.c_str());
  if (g_answer->tickReadOnly) SendMessageW(readOnly, BM_SETCHECK, BST_CHECKED, 0);
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

class ScnCommonDialogTest : public ::testing::Test {
 protected:
  // Runs OpenFileName while the timer answers the dialog with `typedPath` (empty: Cancel).
  std::wstring Run(const std::wstring& typedPath, std::wstring_view filter =
                                                      Scn_Common_Dialog::kDefaultFilter,
                   bool tickReadOnly = false) {
    Answer answer;
    answer.typedPath = typedPath;
    answer.tickReadOnly = tickReadOnly;
    g_answer = &answer;
    SetTimer(nullptr, 0, 50, AnswerDialog);
    std::wstring result = dialog_.OpenFileName(nullptr, L"pes2012.exe", filter);
    g_answer = nullptr;
    EXPECT_TRUE(answer.found) << "the dialog never showed";
    seen_ = answer.seen;
    return result;
  }

  test::TempDir dir_;
  Scn_Common_Dialog dialog_;
  Seen seen_;
};

// Cancel gives "-1" and keeps the last path; a chosen file gives its path and its title name.
TEST_F(ScnCommonDialogTest, CancelThenChooseThenCancel) {
  EXPECT_EQ(Run(L""), L"-1");
  EXPECT_EQ(dialog_.g_LastPath, L"");
  EXPECT_EQ(dialog_.TitleName(), L"");

  const std::wstring game = (dir_ / "pes2012.exe").wstring();
  test::WriteFile(dir_ / "pes2012.exe", {1, 2, 3});
  EXPECT_EQ(Run(game), game);
  EXPECT_EQ(dialog_.g_LastPath, game);
  EXPECT_EQ(dialog_.TitleName(), L"pes2012.exe");

  EXPECT_EQ(Run(L""), L"-1");
  EXPECT_EQ(dialog_.g_LastPath, game);
  EXPECT_EQ(dialog_.TitleName(), L"pes2012.exe");
}

// The main window's filter: two filters, the second with its leading blank, the first chosen;
// no option set, so the read-only box shows and a file that does not exist is accepted.
TEST_F(ScnCommonDialogTest, ShowsTitleFiltersAndTakesAMissingFile) {
  const std::wstring missing = (dir_ / "not-there.exe").wstring();
  EXPECT_EQ(Run(missing, L"pes2012.exe (*.exe)|*.exe| All Files (*.*)|*.*"), missing);
  EXPECT_EQ(seen_.title, L"pes2012.exe");
  EXPECT_EQ(seen_.filters, (std::vector<std::wstring>{L"pes2012.exe (*.exe)", L" All Files (*.*)"}));
  EXPECT_EQ(seen_.selectedFilter, 0);
  EXPECT_TRUE(seen_.readOnlyBox);

  Run(L"");
  EXPECT_EQ(seen_.filters, (std::vector<std::wstring>{L"Wszystkie Pliki (*.*)"}));
}

// The read-only box as the user left it in the last chosen file; a cancel keeps the answer.
TEST_F(ScnCommonDialogTest, ReportsTheReadOnlyBox) {
  const std::wstring game = (dir_ / "pes2012.exe").wstring();
  test::WriteFile(dir_ / "pes2012.exe", {1, 2, 3});
  EXPECT_FALSE(dialog_.ReadOnlyChosen());
  EXPECT_EQ(Run(game, Scn_Common_Dialog::kDefaultFilter, true), game);
  EXPECT_TRUE(dialog_.ReadOnlyChosen());
  EXPECT_EQ(Run(L""), L"-1");
  EXPECT_TRUE(dialog_.ReadOnlyChosen());
  EXPECT_EQ(Run(game), game);
  EXPECT_FALSE(dialog_.ReadOnlyChosen());
}

// Paths longer than the 256 characters of old come back whole: 255 and 260 characters (the
// buffer holds 32,767). Wine 8's own dialog ends the process for a chosen path of 264
// characters or more, whatever the buffer (a fault inside comdlg32 that a bare program shows
// too), so no longer path is tried here. A cancel leaves no reason behind.
TEST_F(ScnCommonDialogTest, LongPathsComeBackWhole) {
  const std::wstring base = dir_.path().wstring() + L"\\";
  ASSERT_LT(base.size(), 200u);
  for (size_t length : {255u, 260u}) {
    const std::wstring path = base + std::wstring(length - base.size() - 4, L'p') + L".exe";
    ASSERT_EQ(path.size(), length);
    EXPECT_EQ(Run(path), path);
    EXPECT_EQ(dialog_.g_LastPath, path);
    EXPECT_EQ(dialog_.g_DialogError, 0u);
  }
  EXPECT_EQ(Run(L""), L"-1");
  EXPECT_EQ(dialog_.g_DialogError, 0u) << "a cancel is no failure";
  EXPECT_EQ(dialog_.g_LastPath.size(), 260u);
}

}  // namespace
}  // namespace brindlemark
