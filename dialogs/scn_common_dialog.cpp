#include "dialogs/scn_common_dialog.h"

#include <commdlg.h>

#include <array>

#include "basics/system_library.h"
#include "dialogs/file_dialog_text.h"

namespace brindlemark {

namespace {
// 256 characters for the path and its terminator, plus one so the buffer always ends in NUL.
constexpr DWORD kFileChars = 256;
using FileBuffer = std::array<wchar_t, kFileChars + 1>;
}  // namespace

std::wstring Scn_Common_Dialog::OpenFileName(HWND FrmName, std::wstring_view DialogTitle,
                                             std::wstring_view Filter) {
  const std::optional<std::wstring> filterList = BuildFilterList(Filter);
  const std::wstring title(DialogTitle);
  FileBuffer file{};
  FileBuffer fileTitle{};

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
  g_LoadFailure = getOpenFileName.failure;
  if (!getOpenFileName) return std::wstring(kCancelled);
  if (!getOpenFileName.call(&record)) return std::wstring(kCancelled);
  g_LastPath = PathFromFileBuffer(std::wstring_view(file.data(), file.size()));
  readOnlyChosen_ = (record.Flags & OFN_READONLY) != 0;
  return g_LastPath;
}

std::wstring Scn_Common_Dialog::TitleName() const { return LastPathComponent(g_LastPath); }

}  // namespace brindlemark
