#include "main_window/window_caption.h"

#include "basics/joined_text.h"
#include "dialogs/file_dialog_text.h"
#include "main_window/error_reports.h"
#include "main_window/frm_main.h"

namespace brindlemark {

std::wstring WindowCaption(std::wstring_view path, bool readOnly, bool notGameFile) {
  const std::wstring quoted = QuotePathForReport(LastPathComponent(path));
  // The escapes, without the quotes.
  const std::wstring_view name = std::wstring_view(quoted).substr(1, quoted.size() - 2);
  return Joined({name, readOnly ? L" (read-only)" : L"", notGameFile ? L" (not a game file)" : L"",
                 L" - ", frmMain::kCaption});
}

}  // namespace brindlemark
