// Times Button_XP's Refresh: the Save button's stored design (289 x 25 pixels) in a real host
// window, in every ButtonStyle and state, with no picture, a 16 x 16 bitmap (black pixels and a
// key colour, shown at 32 x 32) and a 16 x 16 icon with transparent pixels, against the system
// push button of the same size
// painted by WM_PRINTCLIENT into a memory DC. Prints microseconds per repaint (the median of
// the batches' means, and the fastest and slowest batch), the ratio to the system button, and
// the process's GDI objects before and after the repaints of each run.
//
//   brindlemark-repaint-bench [--repaints N]      (N repaints per run, default 2000)
//
// Needs a display (under Wine: Xvfb). Run it by hand; see the README.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/load_button_xp.h"
#include "forms/font.h"
#include "forms/host/user_control_host.h"
#include "main_window/cmd_save_settings.h"
#include "tests/button_xp/test_pictures.h"
#include "tests/button_xp/test_system.h"

namespace {

using brindlemark::Button_XP;
using brindlemark::ButtonXpSystem;
using brindlemark::kFalse;
using brindlemark::kTrue;
using brindlemark::testing::CountGdi;
using brindlemark::testing::GdiCount;

constexpr int kWidth = 289;
constexpr int kHeight = 25;
constexpr int kBatches = 20;

struct Figures {
  double median = 0;
  double fastest = 0;
  double slowest = 0;
};

// Runs `step` `repaints` times in kBatches batches; microseconds per step.
Figures Time(int repaints, const std::function<void()>& step) {
  const int perBatch = std::max(1, repaints / kBatches);
  for (int i = 0; i < perBatch; ++i) step();  // warm up
  std::vector<double> means;
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  for (int b = 0; b < kBatches; ++b) {
    LARGE_INTEGER start{}, end{};
    QueryPerformanceCounter(&start);
    for (int i = 0; i < perBatch; ++i) step();
    QueryPerformanceCounter(&end);
    const double spent = static_cast<double>(end.QuadPart - start.QuadPart) * 1e6 /
                         static_cast<double>(frequency.QuadPart);
    means.push_back(spent / perBatch);
  }
  std::sort(means.begin(), means.end());
  return {means[means.size() / 2], means.front(), means.back()};
}

std::string Describe(const GdiCount& count) {
  char text[64];
  if (count.objects != 0) {
    std::snprintf(text, sizeof text, "%lu objects", static_cast<unsigned long>(count.objects));
  } else {
    std::snprintf(text, sizeof text, "slot %u", count.highestSlot);
  }
  return text;
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

LRESULT CALLBACK TopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeTopWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = TopProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"BrindlemarkRepaintBench";
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"repaint bench",
                                WS_POPUP | WS_VISIBLE, 0, 0, kWidth + 40, kHeight * 2 + 60,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
  Pump();
  return window;
}

enum class State { kNormal, kHovered, kPressed, kFocused, kDisabled };
constexpr const char* kStateNames[] = {"normal", "hovered", "pressed", "focused", "disabled"};
constexpr const char* kPictureNames[] = {"none", "bitmap", "icon"};

// The picture of a run: none, the keyed bitmap (MaskColor its key colour) or the icon.
void GivePicture(Button_XP& button, int kind) {
  if (kind == 1) {
    button.SetPicture(brindlemark::testing::KeyedBitmap());
    button.SetMaskColor(brindlemark::testing::kKeyColour);
  } else if (kind == 2) {
    button.SetPicture(brindlemark::testing::TransparentIcon());
  }
}

struct Hosted {
  brindlemark::forms::UserControlHost* host = nullptr;
  Button_XP* button = nullptr;
};

// The Save button's stored design, placed at (20, 20) pixels of `top`.
Hosted PlaceSaveButton(HWND top) {
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  brindlemark::forms::UserControlPlacement placement;
  placement.parent = top;
  placement.left = 20.0f * 1440.0f / static_cast<float>(dpiX);
  placement.top = 20.0f * 1440.0f / static_cast<float>(dpiY);
  placement.width = static_cast<float>(kWidth) * 1440.0f / static_cast<float>(dpiX);
  placement.height = static_cast<float>(kHeight) * 1440.0f / static_cast<float>(dpiY);
  placement.displayName = L"cmd_Save";
  placement.ambientFont = brindlemark::forms::Font::Create();
  ButtonXpSystem silent;  // no sound, no shell: only painting is measured
  silent.playSound = [](const std::wstring&) { return true; };
  silent.shellOpen = [](HWND, const std::wstring&) {};
  auto loaded = brindlemark::LoadButtonXp(placement, brindlemark::kCmdSaveSettings, silent);
  if (!loaded) {
    std::fprintf(stderr, "brindlemark-repaint-bench: no Save button: %s\n",
                 loaded.error().message.c_str());
    return {};
  }
  return {loaded->host, loaded->button};
}

// Puts the button into `state` through the input it reacts to.
void Enter(Button_XP& button, State state) {
  button.SetEnabled(state == State::kDisabled ? kFalse : kTrue);
  switch (state) {
    case State::kHovered:
      button.MouseMove(0, 0, 5, 5);
      break;
    case State::kPressed:
      button.MouseMove(0, 0, 5, 5);
      button.MouseDown(1, 0, 5, 5);
      break;
    case State::kFocused:
      button.EnterFocus();
      break;
    case State::kNormal:
    case State::kDisabled:
      break;
  }
}

struct SystemButton {
  Figures printClient;  // WM_PRINTCLIENT into a memory DC
  Figures shown;        // InvalidateRect, then UpdateWindow: its own paint to the screen
  GdiCount before, after;
};

// The system's push button of the same size, created inside `context` when one is given.
SystemButton MeasureSystemButton(HWND top, int repaints, HANDLE context) {
  ULONG_PTR cookie = 0;
  const bool activated = context != nullptr && ActivateActCtx(context, &cookie) != FALSE;
  if (activated) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
  }
  HWND button = CreateWindowExW(0, L"BUTTON", L"Save", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20,
                                kHeight + 40, kWidth, kHeight, top, nullptr, nullptr, nullptr);
  if (activated) DeactivateActCtx(0, cookie);
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  ReleaseDC(nullptr, screen);
  HGDIOBJ kept = SelectObject(memory, bitmap);
  Pump();
  SystemButton result;
  for (int i = 0; i < 10; ++i) {
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  }
  result.before = CountGdi();
  result.printClient = Time(repaints, [&] {
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  });
  result.after = CountGdi();
  result.shown = Time(repaints, [&] {
    InvalidateRect(button, nullptr, FALSE);
    UpdateWindow(button);
  });
  SelectObject(memory, kept);
  DeleteObject(bitmap);
  DeleteDC(memory);
  DestroyWindow(button);
  Pump();
  return result;
}

void Print(const char* name, const SystemButton& b) {
  std::printf("%s: WM_PRINTCLIENT %.1f (%.1f-%.1f), its own paint %.1f; GDI %s -> %s\n", name,
              b.printClient.median, b.printClient.fastest, b.printClient.slowest, b.shown.median,
              Describe(b.before).c_str(), Describe(b.after).c_str());
}

// One row of the table: the Save button in `style`, `state`, with picture `kind`, and with
// `bevel` shaded rings of depth 8 when it is not 0.
bool MeasureRow(HWND top, int style, State state, int kind, int repaints,
                const Figures& systemButton, int16_t bevel = 0) {
  Hosted hosted = PlaceSaveButton(top);
  if (hosted.button == nullptr) return false;
  hosted.button->SetButtonStyle(style);
  if (bevel != 0) {
    hosted.button->SetBEVEL(bevel);
    hosted.button->SetBEVELDEPTH(8);
  }
  GivePicture(*hosted.button, kind);
  // The pointer rests on the button while it is hovered or pressed, elsewhere otherwise, so
  // that the hover timer keeps the state as set.
  RECT place{};
  GetWindowRect(hosted.host->Hwnd(), &place);
  const bool over = state == State::kHovered || state == State::kPressed;
  SetCursorPos(over ? place.left + 5 : place.right + 300, over ? place.top + 5 : place.bottom + 300);
  Pump();
  Enter(*hosted.button, state);
  Pump();
  const bool kept = hosted.button->IsOver() == (over ? 1 : 0) &&
                    hosted.button->IsDown() == (state == State::kPressed ? 1 : 0) &&
                    hosted.button->HasFocus() == (state == State::kFocused ? 1 : 0);
  for (int i = 0; i < 10; ++i) hosted.button->Refresh();  // what the system makes once
  const GdiCount before = CountGdi();
  const Figures refresh = Time(repaints, [&] { hosted.button->Refresh(); });
  const GdiCount after = CountGdi();
  // The whole road to the screen: the repaint, then the window's WM_PAINT copying it out.
  HWND window = hosted.host->Hwnd();
  const Figures shown = Time(repaints, [&] {
    hosted.button->Refresh();
    UpdateWindow(window);
  });
  char range[32];
  std::snprintf(range, sizeof range, "(%.1f-%.1f)", refresh.fastest, refresh.slowest);
  std::printf("%-5d %-8s %-7s %10.1f %15s %7.2f %12.1f  %s -> %s%s%s\n", style,
              kStateNames[static_cast<int>(state)], kPictureNames[kind], refresh.median, range,
              refresh.median / systemButton.median, shown.median, Describe(before).c_str(),
              Describe(after).c_str(), kept ? "" : "  (the state did not hold)",
              bevel != 0 ? ("  BEVEL " + std::to_string(bevel) + ", BEVELDEPTH 8").c_str() : "");
  hosted.host->Destroy();
  Pump();
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int repaints = 2000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::wcscmp(argv[i], L"--repaints") == 0) repaints = std::max(kBatches, _wtoi(argv[i + 1]));
  }
  OleInitialize(nullptr);
  HWND top = MakeTopWindow();
  if (top == nullptr) {
    std::fprintf(stderr, "brindlemark-repaint-bench: no window (is there a display?)\n");
    return 1;
  }

  const SystemButton classic = MeasureSystemButton(top, repaints, nullptr);
  // The editor's manifest (common controls 6), activated for this one button.
  ACTCTXW manifest{};
  manifest.cbSize = sizeof manifest;
  manifest.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
  manifest.hModule = GetModuleHandleW(nullptr);
  manifest.lpResourceName = ISOLATIONAWARE_MANIFEST_RESOURCE_ID;
  HANDLE context = CreateActCtxW(&manifest);
  const SystemButton themed =
      context != INVALID_HANDLE_VALUE ? MeasureSystemButton(top, repaints, context) : SystemButton{};
  if (context != INVALID_HANDLE_VALUE) ReleaseActCtx(context);

  std::printf("Button_XP Refresh, %d x %d pixels, %d repaints per run; microseconds per repaint:"
              " the median of %d batches' means (fastest-slowest batch)\n\n",
              kWidth, kHeight, repaints, kBatches);
  Print("system push button (classic)", classic);
  if (themed.printClient.median > 0) Print("system push button (common controls 6)", themed);
  std::printf(
      "\nRefresh: the repaint into the persistent image, the window already waiting for its"
      " paint.\n+WM_PAINT: Refresh, then UpdateWindow (the invalidation and the copy to the"
      " screen).\nratio: Refresh / the classic button's WM_PRINTCLIENT.\n\n");
  std::printf("%-5s %-8s %-7s %10s %15s %7s %12s  %s\n", "style", "state", "picture", "Refresh",
              "(range)", "ratio", "+WM_PAINT", "GDI before -> after Refresh");

  for (int style = 0; style <= 4; ++style) {
    for (int s = 0; s < 5; ++s) {
      for (int kind = 0; kind < 3; ++kind) {
        if (!MeasureRow(top, style, static_cast<State>(s), kind, repaints, classic.printClient)) {
          return 1;
        }
      }
    }
  }
  // Stored settings may ask for the most rings a BEVEL holds.
  if (!MeasureRow(top, 0, State::kNormal, 0, std::max(kBatches, repaints / 10), classic.printClient,
                  32767)) {
    return 1;
  }
  DestroyWindow(top);
  OleUninitialize();
  return 0;
}
