// The controls anchor of the start-up and memory benchmark: what the editor's window must have,
// made the plain way, with the editor's manifest (common controls 6), icon and imported DLLs and
// build flags: the same window style and menu (Open, Undo Save and Reload greyed, About), four
// disabled group boxes subclassed to pass their children's notifications on, each holding an
// edit and a drop-down list of the eight team names, a push button and a static picture (a
// picture of Image1's picture's size, stretched to its box), laid out as the editor lays them
// out, in the system's message font.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <string>

#include "main_window/layout.h"
#include "teams/team_catalogue.h"

namespace {

int Px(int twips) { return brindlemark::layout::TwipsToPixels(twips, 96); }

HWND Child(const wchar_t* kind, const wchar_t* text, DWORD style, DWORD exStyle,
           const brindlemark::layout::TwipsRect& r, HWND parent, int extraHeight = 0) {
  return CreateWindowExW(exStyle, kind, text, WS_CHILD | WS_VISIBLE | style, Px(r.left),
                         Px(r.top), Px(r.width), Px(r.height + extraHeight), parent, nullptr,
                         nullptr, nullptr);
}

// A group box is the parent of its edit and list: their notifications go on to the window.
LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                           DWORD_PTR) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
      return SendMessageW(GetParent(frame), message, wParam, lParam);
    case WM_NCDESTROY:
      RemoveWindowSubclass(frame, FrameProc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(frame, message, wParam, lParam);
}

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  namespace layout = brindlemark::layout;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The editor's other imports, loaded as it loads them, at start.
  CoTaskMemFree(nullptr);
  SysFreeString(nullptr);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hIconSm = windowClass.hIcon;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"ControlsWindow";
  RegisterClassExW(&windowClass);
  HMENU bar = CreateMenu();
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1, L"Open");
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 2, L"Undo Save\tCtrl+Z");
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 3, L"Reload");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, 4, L"About Brindlemark");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), L"Menu");
  constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  constexpr DWORD kExStyle = WS_EX_ACCEPTFILES;  // the editor opens a file dropped on it
  RECT outer{0, 0, Px(layout::kClientWidth), Px(layout::kClientHeight)};
  AdjustWindowRectEx(&outer, kStyle, TRUE, kExStyle);
  HWND window = CreateWindowExW(kExStyle, L"ControlsWindow", L"Controls window", kStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                                nullptr, bar, instance, nullptr);

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  const auto withFont = [font](HWND control) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
  };
  int n = 0;
  for (const layout::TwipsRect& frame : layout::kFrames) {
    const std::wstring caption = L"Team " + std::to_wstring(++n);
    HWND box =
        withFont(Child(L"BUTTON", caption.c_str(), BS_GROUPBOX | WS_DISABLED, 0, frame, window));
    SetWindowSubclass(box, FrameProc, 1, 0);
    withFont(Child(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED, WS_EX_CLIENTEDGE,
                   layout::kText, box));
    HWND list = withFont(Child(L"COMBOBOX", L"", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL |
                                                     WS_TABSTOP | WS_DISABLED,
                               0, layout::kCombo, box, 8 * 240));
    for (const brindlemark::TeamEntry& team : brindlemark::TeamCatalogue) {
      SendMessageW(list, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(std::wstring(team.name).c_str()));
    }
  }
  withFont(Child(L"BUTTON", L"Save", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, layout::kSave,
                 window));
  // Image1's picture: a 32-bit picture of its size (265 x 184), stretched to the box.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, 265, -184, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bits != nullptr) {
    auto* pixel = static_cast<unsigned*>(bits);
    for (unsigned i = 0; i < 265u * 184u; ++i) pixel[i] = i * 2654435761u >> 8;
  }
  HWND image = Child(L"STATIC", L"", SS_BITMAP | SS_REALSIZECONTROL, 0, layout::kImage1, window);
  SendMessageW(image, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));

  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(picture);
  DeleteObject(font);
  return 0;
}
