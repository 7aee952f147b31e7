#include "dialogs/scn_common_dialog.h"

#include <commdlg.h>

#include <string>

#include "basics/ole_on_first_use.h"
#include "basics/system_library.h"
#include "dialogs/file_dialog_text.h"

namespace brindlemark {

namespace {
// The longest path Windows gives (32,767 characters) and its terminator, plus one so the buffer
// always ends in NUL. The file title is a name within it, never longer.
constexpr DWORD kFileChars = 32768;
}  // namespace

std::wstring Scn_Common_Dialog::OpenFileName(HWND FrmName, std::wstring_view DialogTitle,
                                             std::wstring_view Filter) {
  const std::optional<std::wstring> filterList = BuildFilterList(Filter);
  const std::wstring title(DialogTitle);
  std::wstring file(kFileChars + 1, L'\0');
  std::wstring fileTitle(kFileChars + 1, L'\0');

  OPENFILENAMEW record{};
  record.lStructSize = sizeof(record);
  record.hwndOwner = FrmName;
  record.hInstance = GetModuleHandleW(nullptr);
  record.lpstrFilter = filterList ? filterList->c_str() : nullptr;
  record.nFilterIndex = 1;
  record.lpstrFile = file.data();
  record.nMaxFile = kFileChars;
  record.lpstrFileTitle = fileTitle.data();
  record.nMaxFileTitle = kFileChars;
  record.lpstrInitialDir = nullptr;
  record.lpstrTitle = title.c_str();
  record.Flags = 0;

  // comdlg32.dll (with the printer spooler it brings) loads with the first Open, not at start.
  static const auto getOpenFileName =
      LoadSystemFunctionAs<decltype(&GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
  static const auto extendedError = LoadSystemFunctionAs<decltype(&CommDlgExtendedError)>(
      L"comdlg32.dll", "CommDlgExtendedError");
  g_LoadFailure = getOpenFileName.failure;
  g_DialogError = 0;
  if (!getOpenFileName) return std::wstring(kCancelled);
  OleOnFirstUse();  // the dialog hosts the shell's view of the folders
  if (!getOpenFileName.call(&record)) {
    // 0 is the user's cancel; anything else is a failure the caller reports.
    if (extendedError) g_DialogError = extendedError.call();
    return std::wstring(kCancelled);
  }
  g_LastPath = PathFromFileBuffer(std::wstring_view(file.data(), file.size()));
  readOnlyChosen_ = (record.Flags & OFN_READONLY) != 0;
  return g_LastPath;
}

std::wstring Scn_Common_Dialog::TitleName() const { return LastPathComponent(g_LastPath); }

}  // namespace brindlemark
