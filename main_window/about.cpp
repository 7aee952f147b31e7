/*
 * Builds the About text from the build's version, the licence constants and the program's folder,
 * and shows it from the menu through prompts_.
 */
#include "main_window/about.h"

#include <windows.h>

#include "basics/licence.h"
#include "basics/windows_files.h"
#include "main_window/frm_main.h"

#ifndef BRINDLEMARK_VERSION
#error "BRINDLEMARK_VERSION must be defined by the build"
#endif

namespace brindlemark {

std::wstring AboutText(std::wstring_view folder) {
  std::wstring text = L"Brindlemark " BRINDLEMARK_VERSION L"\n";
  text += L"Edits the four team slots of pes2012.exe.\n\n";
  text += kCopyright;
  text += L"\nLicence: ";
  text += kLicenceName;
  text += L" (";
  text += kLicenceWhere;
  text += L")\n\nProgram folder:\n";
  // An empty folder gets words of its own, so the heading above is not left with nothing under it.
  text += folder.empty() ? std::wstring_view(L"(Windows did not say)") : folder;
  return text;
}

void frmMain::mnuAbout_Click() {
  prompts_.ShowMessage(window_, AboutText(ProgramFolder()), kAboutTitle,
                       MB_OK | MB_ICONINFORMATION);
}

}  // namespace brindlemark
