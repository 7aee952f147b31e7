// Scn_Common_Dialog: the system's open-file dialog, handing back the chosen path. One instance
// lives for one Open command of the main window.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace brindlemark {

class Scn_Common_Dialog {
 public:
  static constexpr std::wstring_view kDefaultFilter = L"Wszystkie Pliki (*.*)|*.*";
  static constexpr std::wstring_view kCancelled = L"-1";

  // The full path of the chosen file, or "-1" when the user cancelled or the dialog failed;
  // then g_LastPath is unchanged. The buffer holds the longest path Windows gives (32,767
  // characters), so a chosen path is never dropped for its length.
  std::wstring OpenFileName(HWND FrmName, std::wstring_view DialogTitle,
                            std::wstring_view Filter = kDefaultFilter);

  // The part of g_LastPath after its last "\"; empty before the first chosen file.
  std::wstring TitleName() const;

  // Whether the user ticked the dialog's "Open as read-only" box in the last successful
  // OpenFileName.
  bool ReadOnlyChosen() const { return readOnlyChosen_; }

  std::wstring g_LastPath;
  // Why the last OpenFileName could show no dialog at all (comdlg32.dll or its function is
  // missing from the system folder); empty when the dialog was shown.
  std::wstring g_LoadFailure;
  // The dialog's own reason (CommDlgExtendedError) when the last OpenFileName failed other than
  // by the user's cancel; 0 after a cancel or a chosen file (dialogs/file_dialog_text.h words it).
  unsigned long g_DialogError = 0;

 private:
  bool readOnlyChosen_ = false;
};

}  // namespace brindlemark
