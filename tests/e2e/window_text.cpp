// window_text.exe [--controls] TITLE: what every visible top-level window with that title shows,
// one line each (UTF-8), for the end-to-end runs to read a running program. Without an option,
// the texts of its child windows that have one (what a message box says); with --controls, every
// child as "id<TAB>class<TAB>state<TAB>text" (state "enabled" or "disabled", ",read-only" for an
// edit that takes no typing, ",open at N" for a drop-down list that is open with entry N
// highlighted, -1 for none); with --list, each row of every list-view, its cells separated by
// tabs, then "selected" for the selected row (read through memory of the window's process, as
// a list-view's texts do not cross processes). (Wine 8 gives another process's menu no items:
// the menu's texts are checked by the window's own tests.)
// Exit status 1 when no such window is shown.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

enum class Show { kTexts, kControls, kList };

struct Search {
  const wchar_t* title;
  Show show = Show::kTexts;
  bool found = false;
};

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::wstring TextOf(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const auto got = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got));
  return text;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
  const std::wstring text = TextOf(child);
  if (!text.empty()) std::printf("%s\n", Utf8(text).c_str());
  return TRUE;
}

BOOL CALLBACK PrintControl(HWND child, LPARAM) {
  wchar_t className[64]{};
  GetClassNameW(child, className, 64);
  std::wstring state = IsWindowEnabled(child) ? L"enabled" : L"disabled";
  if (lstrcmpiW(className, L"Edit") == 0 && (GetWindowLongW(child, GWL_STYLE) & ES_READONLY) != 0) {
    state += L",read-only";
  }
  if (lstrcmpiW(className, L"ComboBox") == 0 && SendMessageW(child, CB_GETDROPPEDSTATE, 0, 0)) {
    state += L",open at " + std::to_wstring(SendMessageW(child, CB_GETCURSEL, 0, 0));
  }
  std::printf("%d\t%s\t%s\t%s\n", GetDlgCtrlID(child), Utf8(className).c_str(),
              Utf8(state).c_str(), Utf8(TextOf(child)).c_str());
  return TRUE;
}

// Every row of a list-view of another process: the item and each text buffer in its memory.
void PrintRows(HWND list) {
  DWORD process = 0;
  GetWindowThreadProcessId(list, &process);
  HANDLE owner = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                             process);
  if (owner == nullptr) return;
  constexpr int kChars = 512;
  void* remote = VirtualAllocEx(owner, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t),
                                MEM_COMMIT, PAGE_READWRITE);
  if (remote != nullptr) {
    auto* text = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(LVITEMW));
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const LRESULT columns = header != nullptr ? SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) : 1;
    const LRESULT rows = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT row = 0; row < rows; ++row) {
      std::wstring line;
      for (LRESULT column = 0; column < columns; ++column) {
        LVITEMW item{};
        item.iSubItem = static_cast<int>(column);
        item.pszText = text;
        item.cchTextMax = kChars;
        wchar_t cell[kChars]{};
        SIZE_T moved = 0;
        if (WriteProcessMemory(owner, remote, &item, sizeof(item), &moved) &&
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(remote)) >= 0 &&
            ReadProcessMemory(owner, text, cell, sizeof(cell) - sizeof(wchar_t), &moved)) {
          line += (column == 0 ? L"" : L"\t") + std::wstring(cell);
        }
      }
      if (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) != 0) {
        line += L"\tselected";
      }
      std::printf("%s\n", Utf8(line).c_str());
    }
    VirtualFreeEx(owner, remote, 0, MEM_RELEASE);
  }
  CloseHandle(owner);
}

BOOL CALLBACK PrintList(HWND child, LPARAM) {
  wchar_t className[64]{};
  GetClassNameW(child, className, 64);
  if (lstrcmpiW(className, WC_LISTVIEWW) == 0) PrintRows(child);
  return TRUE;
}

BOOL CALLBACK Visit(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  if (IsWindowVisible(window) && TextOf(window) == search.title) {
    search.found = true;
    switch (search.show) {
      case Show::kTexts: EnumChildWindows(window, PrintChild, 0); break;
      case Show::kControls: EnumChildWindows(window, PrintControl, 0); break;
      case Show::kList: EnumChildWindows(window, PrintList, 0); break;
    }
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Search search{argv[argc - 1]};
  if (argc == 3 && std::wstring(argv[1]) == L"--controls") {
    search.show = Show::kControls;
  } else if (argc == 3 && std::wstring(argv[1]) == L"--list") {
    search.show = Show::kList;
  } else if (argc != 2) {
    std::fprintf(stderr, "usage: window_text [--controls | --list] TITLE\n");
    return 2;
  }
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
  return search.found ? 0 : 1;
}
