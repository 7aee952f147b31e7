#include "main_window/window_caption.h"

#include "dialogs/file_dialog_text.h"
#include "main_window/error_reports.h"
#include "main_window/frm_main.h"

namespace brindlemark {

std::wstring WindowCaption(std::wstring_view path, bool readOnly) {
  std::wstring name = QuotePathForReport(LastPathComponent(path));
  name = name.substr(1, name.size() - 2);  // the escapes, without the quotes
  return name + (readOnly ? L" (read-only)" : L"") + L" - " + std::wstring(frmMain::kCaption);
}

}  // namespace brindlemark
