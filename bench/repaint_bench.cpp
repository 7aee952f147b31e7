// Times Button_XP's Refresh against the system's own buttons, all in one run:
//  - the Save button's stored design (style 3, caption "Save", its font; 289 x 25 pixels) in a
//    real host window, in every ButtonStyle and state, with no picture, a 16 x 16 bitmap (black
//    pixels and a key colour) and a 16 x 16 icon with transparent pixels, both shown at 32 x 32;
//  - the anchors: the system's push button, and its image buttons (BS_BITMAP and BS_ICON with
//    the same pictures at 32 x 32), of the same size, with the same caption and font, in the
//    same state, painted by WM_PRINTCLIENT into a memory DC; the common controls 6 forms too,
//    where they paint their caption there;
//  - style 3 from 80 x 20 to 2000 x 600 pixels against the classic push button of each size;
//  - the first repaint after a change (a size one pixel larger, Enabled, a new picture, style
//    2's hover look), with the window's paint that shows it, against the classic button after
//    the same change; and the most rings a stored BEVEL asks for;
//  - the GDI objects of the process before a control is made and after 3,000 repaints across
//    every look and the control's destruction.
// Prints microseconds per repaint (the median of the batches' means, the fastest and slowest
// batch), each row's ratio to its anchor, and each goal as met or not ("goal met: ..." or
// "goal NOT met: ...", which scripts/bench.sh collects).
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
#include "forms/picture.h"
#include "main_window/cmd_save_settings.h"
#include "tests/button_xp/test_pictures.h"
#include "tests/button_xp/test_system.h"

namespace {

using brindlemark::Button_XP;
using brindlemark::ButtonXpSystem;
using brindlemark::kFalse;
using brindlemark::kTrue;
using brindlemark::PictureRef;
using brindlemark::testing::CountGdi;
using brindlemark::testing::GdiCount;

constexpr int kWidth = 289;
constexpr int kHeight = 25;
constexpr int kBatches = 20;
constexpr int kLifetimeRepaints = 3000;

// The goals this benchmark checks, each printed as met or not.
constexpr double kPictureGoal = 1.0;    // a picture row against the image button
constexpr double kNoPictureGoal = 1.5;  // a row without a picture against the push button
constexpr double kLargeFaceGoal = 1.5;  // style 3 at 800 x 200 and 2000 x 600
constexpr double kChangeGoal = 1.5;     // the first repaint after a change, against the system's
constexpr double kBevelGoal = 10.0;     // the most rings a stored BEVEL asks for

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
constexpr int kStates = 5;
constexpr const char* kStateNames[] = {"normal", "hovered", "pressed", "focused", "disabled"};
enum Kind { kNone, kBitmap, kIcon };
constexpr int kKinds = 3;
constexpr const char* kKindNames[] = {"none", "bitmap", "icon"};

// The pictures of the runs: the keyed bitmap (MaskColor its key colour) and the icon, and the
// same two at the size Button_XP shows them (32 x 32) for the system's image buttons.
struct Pictures {
  PictureRef bitmap = brindlemark::testing::KeyedBitmap();
  PictureRef icon = brindlemark::testing::TransparentIcon();
  PictureRef bitmapShown = brindlemark::testing::KeyedBitmap(2);
  PictureRef iconShown = brindlemark::testing::TransparentIcon(2);
  PictureRef hover = brindlemark::testing::SolidBitmap(24, 24, RGB(30, 60, 200));
  // Another picture of the bitmap's size, for a change of picture, and it as shown.
  PictureRef other = brindlemark::testing::SolidBitmap(16, 16, RGB(30, 60, 200));
  PictureRef otherShown = brindlemark::testing::SolidBitmap(32, 32, RGB(30, 60, 200));
};

void GivePicture(Button_XP& button, Kind kind, const Pictures& pictures) {
  if (kind == kBitmap) {
    button.SetPicture(pictures.bitmap);
    button.SetMaskColor(brindlemark::testing::kKeyColour);
  } else if (kind == kIcon) {
    button.SetPicture(pictures.icon);
  } else {
    button.SetPicture(nullptr);
  }
}

struct Hosted {
  brindlemark::forms::UserControlHost* host = nullptr;
  Button_XP* button = nullptr;
};

int ScreenDpiY() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// The Save button's stored design, width x height pixels, placed at (20, 20) pixels of `top`.
Hosted PlaceSaveButton(HWND top, int width = kWidth, int height = kHeight) {
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  brindlemark::forms::UserControlPlacement placement;
  placement.parent = top;
  placement.left = 20.0f * 1440.0f / static_cast<float>(dpiX);
  placement.top = 20.0f * 1440.0f / static_cast<float>(dpiY);
  placement.width = static_cast<float>(width) * 1440.0f / static_cast<float>(dpiX);
  placement.height = static_cast<float>(height) * 1440.0f / static_cast<float>(dpiY);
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

// Puts the button into `state` through the input it reacts to, from rest.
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

// Back to rest: released (the right button: no click), the pointer gone, no focus, enabled.
void Rest(Button_XP& button) {
  button.MouseUp(2, 0, -100, -100);
  button.TimerTick();
  button.ExitFocus();
  button.SetEnabled(kTrue);
}

// ---------------------------------------------------------------- the system's buttons

// A system button: its window, and the memory DC of its size that it paints into.
class SystemButton {
 public:
  // `image` is an HBITMAP (BS_BITMAP), an HICON (BS_ICON) or nullptr; `setImage` gives it with
  // BM_SETIMAGE to a push button that also shows its caption (common controls 6).
  SystemButton(HWND top, HANDLE context, DWORD style, HANDLE image, UINT imageType, int width,
               int height, HFONT font)
      : width_(width), height_(height) {
    ULONG_PTR cookie = 0;
    const bool activated = context != nullptr && ActivateActCtx(context, &cookie) != FALSE;
    if (activated) {
      INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
      InitCommonControlsEx(&controls);
    }
    window_ = CreateWindowExW(0, L"BUTTON", L"Save", WS_CHILD | WS_VISIBLE | style, 20,
                              kHeight + 40, width, height, top, nullptr, nullptr, nullptr);
    if (activated) DeactivateActCtx(0, cookie);
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (image != nullptr) {
      SendMessageW(window_, BM_SETIMAGE, imageType, reinterpret_cast<LPARAM>(image));
    }
    HDC screen = GetDC(nullptr);
    memory_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    kept_ = SelectObject(memory_, bitmap_);
    Pump();
  }
  ~SystemButton() {
    SelectObject(memory_, kept_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
    DestroyWindow(window_);
    Pump();
  }
  SystemButton(const SystemButton&) = delete;
  SystemButton& operator=(const SystemButton&) = delete;

  // The state as the system button shows it; a classic button has no hover look.
  bool Enter(State state) {
    EnableWindow(window_, state == State::kDisabled ? FALSE : TRUE);
    SendMessageW(window_, BM_SETSTATE, state == State::kPressed ? TRUE : FALSE, 0);
    if (state == State::kFocused) {
      SetForegroundWindow(GetParent(window_));
      SetFocus(window_);
      Pump();
      return GetFocus() == window_;
    }
    if (GetFocus() == window_) SetFocus(nullptr);
    Pump();
    return true;
  }
  void Paint() {
    SendMessageW(window_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory_), PRF_CLIENT);
  }
  HWND Window() const { return window_; }
  Figures Time(int repaints) {
    for (int i = 0; i < 10; ++i) Paint();
    return ::Time(repaints, [this] { Paint(); });
  }
  // The pixels that its caption changes: painted with the caption and without it.
  int CaptionPixels() {
    const std::vector<COLORREF> with = Image();
    SetWindowTextW(window_, L"");
    const std::vector<COLORREF> without = Image();
    SetWindowTextW(window_, L"Save");
    int differing = 0;
    for (size_t i = 0; i < with.size(); ++i) differing += with[i] != without[i];
    return differing;
  }

 private:
  std::vector<COLORREF> Image() {
    SetDCBrushColor(memory_, RGB(128, 128, 128));
    const RECT all{0, 0, width_, height_};
    FillRect(memory_, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    Paint();
    std::vector<COLORREF> image;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) image.push_back(GetPixel(memory_, x, y));
    }
    return image;
  }

  int width_, height_;
  HWND window_ = nullptr;
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ kept_ = nullptr;
};

struct Anchor {
  const char* name = "";
  Figures state[kStates];
  bool focusHeld = true;
};

Anchor MeasureAnchor(const char* name, HWND top, DWORD style, HANDLE image, UINT imageType,
                     HFONT font, int repaints) {
  Anchor anchor;
  anchor.name = name;
  SystemButton button(top, nullptr, style, image, imageType, kWidth, kHeight, font);
  for (int s = 0; s < kStates; ++s) {
    const State state = static_cast<State>(s);
    if (!button.Enter(state)) anchor.focusHeld = false;
    anchor.state[s] = button.Time(repaints);
  }
  button.Enter(State::kNormal);
  return anchor;
}

void PrintAnchor(const Anchor& a) {
  std::printf("  %-34s", a.name);
  for (const Figures& f : a.state) std::printf(" %9.1f", f.median);
  std::printf("%s\n", a.focusHeld ? "" : "  (the focus did not hold: focused is its normal look)");
}

// ---------------------------------------------------------------- the first repaint after a change

// A change and its way back, over and over (a size one pixel larger and back, Enabled off and
// on, one picture then another, the hover look on and off): `change` makes change i, and the
// window's paint that shows it (UpdateWindow) follows; microseconds per change, the median of
// kBatches batches' means.
Figures TimeChanges(int changes, const std::function<void(int)>& change, HWND window) {
  const int perBatch = std::max(2, changes / kBatches / 2 * 2);  // as many of each way
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  std::vector<double> means;
  int i = 0;
  for (int b = -1; b < kBatches; ++b) {  // batch -1 warms up
    double spent = 0;
    for (int k = 0; k < perBatch; ++k, ++i) {
      LARGE_INTEGER start{}, end{};
      QueryPerformanceCounter(&start);
      change(i);
      UpdateWindow(window);
      QueryPerformanceCounter(&end);
      spent += static_cast<double>(end.QuadPart - start.QuadPart) * 1e6 /
               static_cast<double>(frequency.QuadPart);
    }
    if (b >= 0) means.push_back(spent / perBatch);
  }
  std::sort(means.begin(), means.end());
  return {means[means.size() / 2], means.front(), means.back()};
}

// ---------------------------------------------------------------- Button_XP

struct RowResult {
  Figures refresh;
  bool ok = false;
};

// One row of the table: the Save button in `style`, `state`, with picture `kind`, and with
// `bevel` shaded rings of depth 8 when it is not 0.
RowResult MeasureRow(HWND top, int style, State state, Kind kind, const Pictures& pictures,
                     int repaints, double anchor, const char* anchorName, double goal,
                     int16_t bevel = 0) {
  Hosted hosted = PlaceSaveButton(top);
  if (hosted.button == nullptr) return {};
  hosted.button->SetButtonStyle(style);
  if (bevel != 0) {
    hosted.button->SetBEVEL(bevel);
    hosted.button->SetBEVELDEPTH(8);
  }
  GivePicture(*hosted.button, kind, pictures);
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
  const double ratio = refresh.median / anchor;
  char range[32];
  std::snprintf(range, sizeof range, "(%.1f-%.1f)", refresh.fastest, refresh.slowest);
  char goalText[32] = "";
  if (goal > 0) std::snprintf(goalText, sizeof goalText, "%s", ratio <= goal ? "met" : "NOT met");
  std::printf("%-5d %-8s %-7s %9.1f %15s %-16s %6.2f %-7s %10.1f  %s -> %s%s%s\n", style,
              kStateNames[static_cast<int>(state)], kKindNames[kind], refresh.median, range,
              anchorName, ratio, goalText, shown.median, Describe(before).c_str(),
              Describe(after).c_str(), kept ? "" : "  (the state did not hold)",
              bevel != 0 ? ("  BEVEL " + std::to_string(bevel) + ", BEVELDEPTH 8").c_str() : "");
  hosted.host->Destroy();
  Pump();
  return {refresh, true};
}

enum class Change { kSize, kEnabled, kPicture, kHover };

// The size change of both: one pixel wider than the Save button, or its own width again.
void OnePixelWider(HWND window, bool wider) {
  SetWindowPos(window, nullptr, 0, 0, kWidth + (wider ? 1 : 0), kHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The first repaint after a change of the Save button in `style` with picture `kind` (kPicture:
// the keyed bitmap and another one, in turn), against `anchor`: the system's button after the
// same change.
RowResult MeasureChange(HWND top, int style, Change change, Kind kind, const Pictures& pictures,
                        int changes) {
  Hosted hosted = PlaceSaveButton(top);
  if (hosted.button == nullptr) return {};
  Button_XP& button = *hosted.button;
  button.SetEnabled(kTrue);  // the stored design starts disabled
  button.SetButtonStyle(style);
  GivePicture(button, kind, pictures);
  HWND window = hosted.host->Hwnd();
  RECT place{};
  GetWindowRect(window, &place);
  SetCursorPos(place.right + 300, place.bottom + 300);
  Pump();
  for (int i = 0; i < 10; ++i) button.Refresh();
  const auto step = [&](int i) {
    const bool there = i % 2 == 0;  // the change, or its way back
    switch (change) {
      case Change::kSize:
        OnePixelWider(window, there);
        break;
      case Change::kEnabled:
        button.SetEnabled(there ? kFalse : kTrue);
        break;
      case Change::kPicture:
        button.SetPicture(there ? pictures.other : pictures.bitmap);
        break;
      case Change::kHover:
        // The pointer's arrival as the host hands it on (the message already taken), and the
        // hover timer's tick that finds it gone (it stays away from the window throughout).
        if (there) {
          button.MouseMove(0, 0, 5, 5);
        } else {
          button.TimerTick();
        }
        break;
    }
  };
  const Figures figures = TimeChanges(changes, step, window);
  hosted.host->Destroy();
  Pump();
  return {figures, true};
}

// The system's button after the same change: `image` as for SystemButton (kPicture: it and
// `other`, in turn, with BM_SETIMAGE); its hover look is its pressed look (BM_SETSTATE), the
// state a classic button shows.
Figures MeasureSystemChange(HWND top, Change change, HANDLE image, HANDLE other, UINT imageType,
                            HFONT font, int changes) {
  DWORD style = BS_PUSHBUTTON;
  if (imageType == IMAGE_BITMAP) style |= BS_BITMAP;
  if (imageType == IMAGE_ICON) style |= BS_ICON;
  SystemButton button(top, nullptr, style, image, imageType, kWidth, kHeight, font);
  HWND window = button.Window();
  for (int i = 0; i < 10; ++i) button.Paint();
  const auto step = [&](int i) {
    const bool there = i % 2 == 0;
    switch (change) {
      case Change::kSize:
        OnePixelWider(window, there);
        break;
      case Change::kEnabled:
        EnableWindow(window, there ? FALSE : TRUE);
        break;
      case Change::kPicture:
        SendMessageW(window, BM_SETIMAGE, imageType,
                     reinterpret_cast<LPARAM>(there ? other : image));
        break;
      case Change::kHover:
        SendMessageW(window, BM_SETSTATE, there ? TRUE : FALSE, 0);
        break;
    }
  };
  return TimeChanges(changes, step, window);
}

// The worst ratio of a set of rows, for its goal line.
struct Worst {
  double ratio = 0;
  std::string row;
  void Take(double value, const std::string& name) {
    if (value > ratio) {
      ratio = value;
      row = name;
    }
  }
};

void PrintGoal(bool met, const std::string& text) {
  std::printf("goal %s: %s\n", met ? "met" : "NOT met", text.c_str());
}

// One control through every look, `repaints` repaints in all: each style and state with no
// picture, the bitmap, the icon and the bitmap with a hover picture of another size.
bool EveryLook(HWND top, const Pictures& pictures, int repaints) {
  Hosted hosted = PlaceSaveButton(top);
  if (hosted.button == nullptr) return false;
  Button_XP& button = *hosted.button;
  RECT place{};
  GetWindowRect(hosted.host->Hwnd(), &place);
  constexpr int kLooks = 5 * kStates * 4;
  const int each = std::max(1, repaints / kLooks);
  for (int style = 0; style <= 4; ++style) {
    for (int s = 0; s < kStates; ++s) {
      for (int picture = 0; picture < 4; ++picture) {
        SetCursorPos(place.right + 300, place.bottom + 300);
        Rest(button);
        button.SetButtonStyle(style);
        GivePicture(button, picture == 3 ? kBitmap : static_cast<Kind>(picture), pictures);
        button.SetPictureHover(picture == 3 ? pictures.hover : nullptr);
        const State state = static_cast<State>(s);
        const bool over = state == State::kHovered || state == State::kPressed;
        SetCursorPos(over ? place.left + 5 : place.right + 300,
                     over ? place.top + 5 : place.bottom + 300);
        Enter(button, state);
        for (int i = 0; i < each; ++i) button.Refresh();
      }
    }
  }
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
  const Pictures pictures;

  // The Save button's own font, for the system's buttons to draw the same caption in.
  Hosted probe = PlaceSaveButton(top);
  if (probe.button == nullptr) return 1;
  HFONT font = probe.button->Font()->CreateFontHandle(ScreenDpiY());
  probe.host->Destroy();
  Pump();

  std::printf("Button_XP Refresh against the system's buttons, %d x %d pixels, caption \"Save\""
              " in the Save button's font; %d repaints a run; microseconds per repaint: the"
              " median of %d batches' means (fastest-slowest batch)\n\n",
              kWidth, kHeight, repaints, kBatches);

  // The anchors: the classic buttons, in each state.
  std::printf("The system's buttons by WM_PRINTCLIENT into a memory DC (classic: no hover look, so"
              " hovered is the normal look):\n  %-34s", "");
  for (const char* name : kStateNames) std::printf(" %9s", name);
  std::printf("\n");
  (void)MeasureAnchor("", top, BS_PUSHBUTTON, nullptr, 0, font, repaints / 4);  // the first paints
  const Anchor anchors[kKinds] = {
      MeasureAnchor("push button (classic)", top, BS_PUSHBUTTON, nullptr, 0, font, repaints),
      MeasureAnchor("BS_BITMAP image button (classic)", top, BS_PUSHBUTTON | BS_BITMAP,
                    pictures.bitmapShown->GdiHandle(), IMAGE_BITMAP, font, repaints),
      MeasureAnchor("BS_ICON image button (classic)", top, BS_PUSHBUTTON | BS_ICON,
                    pictures.iconShown->GdiHandle(), IMAGE_ICON, font, repaints),
  };
  for (const Anchor& anchor : anchors) PrintAnchor(anchor);

  // The editor's manifest (common controls 6), activated for these buttons: timed only where
  // they draw their caption into the memory DC, as the classic one does.
  ACTCTXW manifest{};
  manifest.cbSize = sizeof manifest;
  manifest.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
  manifest.hModule = GetModuleHandleW(nullptr);
  manifest.lpResourceName = ISOLATIONAWARE_MANIFEST_RESOURCE_ID;
  HANDLE context = CreateActCtxW(&manifest);
  int classicCaption = 0;
  {
    SystemButton classic(top, nullptr, BS_PUSHBUTTON, nullptr, 0, kWidth, kHeight, font);
    classicCaption = classic.CaptionPixels();
  }
  struct Themed {
    const char* name;
    HANDLE image;
    UINT type;
  };
  const Themed themed[] = {{"push button (common controls 6)", nullptr, 0},
                           {"BM_SETIMAGE bitmap (common controls 6)",
                            pictures.bitmapShown->GdiHandle(), IMAGE_BITMAP},
                           {"BM_SETIMAGE icon (common controls 6)",
                            pictures.iconShown->GdiHandle(), IMAGE_ICON}};
  for (const Themed& t : themed) {
    if (context == INVALID_HANDLE_VALUE) {
      std::printf("  %-34s dropped: the editor's manifest could not be activated (error %lu)\n",
                  t.name, GetLastError());
      continue;
    }
    SystemButton button(top, context, BS_PUSHBUTTON, t.image, t.type, kWidth, kHeight, font);
    const int caption = button.CaptionPixels();
    if (caption == 0) {
      std::printf("  %-34s dropped: painted by WM_PRINTCLIENT into a memory DC it draws no"
                  " caption (it paints the same without one; the classic one's caption changes"
                  " %d pixels)\n",
                  t.name, classicCaption);
      continue;
    }
    std::printf("  %-34s %9.1f (normal; its caption changes %d pixels, the classic one's %d)\n",
                t.name, button.Time(repaints).median, caption, classicCaption);
  }
  if (context != INVALID_HANDLE_VALUE) ReleaseActCtx(context);

  std::printf(
      "\nRefresh: the repaint into the persistent image and the copy of the finished image to"
      " the window (GetDC, BitBlt).\nanchor: the system button of the row's picture in the"
      " row's state (above); ratio: Refresh / anchor; goal: at most %.1f with a picture, %.1f"
      " without.\n"
      "+WM_PAINT: Refresh, then UpdateWindow (which finds nothing left to paint).\n\n",
      kPictureGoal, kNoPictureGoal);
  std::printf("%-5s %-8s %-7s %9s %15s %-16s %6s %-7s %10s  %s\n", "style", "state", "picture",
              "Refresh", "(range)", "anchor", "ratio", "goal", "+WM_PAINT",
              "GDI before -> after Refresh");
  constexpr const char* kAnchorNames[] = {"push button", "BS_BITMAP", "BS_ICON"};
  Worst worstPicture, worstPlain;
  for (int style = 0; style <= 4; ++style) {
    for (int s = 0; s < kStates; ++s) {
      for (int k = 0; k < kKinds; ++k) {
        const double anchor = anchors[k].state[s].median;
        const double goal = k == kNone ? kNoPictureGoal : kPictureGoal;
        const RowResult row = MeasureRow(top, style, static_cast<State>(s), static_cast<Kind>(k),
                                         pictures, repaints, anchor, kAnchorNames[k], goal);
        if (!row.ok) return 1;
        const std::string name = "style " + std::to_string(style) + " " + kStateNames[s] + " " +
                                 kKindNames[k];
        (k == kNone ? worstPlain : worstPicture).Take(row.refresh.median / anchor, name);
      }
    }
  }
  // Stored settings may ask for the most rings a BEVEL holds.
  const RowResult bevel = MeasureRow(top, 0, State::kNormal, kNone, pictures,
                                     std::max(kBatches, repaints / 10),
                                     anchors[kNone].state[0].median, kAnchorNames[kNone],
                                     kBevelGoal, 32767);
  if (!bevel.ok) return 1;
  const double bevelRatio = bevel.refresh.median / anchors[kNone].state[0].median;

  // The first repaint after a change, against the system's button after the same change.
  struct ChangeCase {
    const char* name;
    int style;
    Change change;
    Kind kind;
  };
  const ChangeCase changeCases[] = {
      {"size 1 pixel larger, and back", 3, Change::kSize, kNone},
      {"size 1 pixel larger, and back", 3, Change::kSize, kBitmap},
      {"Enabled off, and on", 3, Change::kEnabled, kNone},
      {"Enabled off, and on", 3, Change::kEnabled, kBitmap},
      {"a new picture", 3, Change::kPicture, kBitmap},
      {"the hover look on, and off", 2, Change::kHover, kNone},
      {"the hover look on, and off", 2, Change::kHover, kBitmap},
  };
  const int changes = std::max(2 * kBatches, repaints / 4);
  std::printf("\nThe first repaint after a change: the change and the window's paint that shows it"
              " (UpdateWindow), the change and its way back in turn, %d changes; against the"
              " classic button after the same change (SetWindowPos, EnableWindow, BM_SETIMAGE of"
              " another bitmap; for the hover look, which it has not, BM_SETSTATE):\n"
              "%-5s %-30s %-7s %9s %15s %-12s %9s %6s  %s\n",
              changes, "style", "change", "picture", "Button_XP", "(range)", "anchor", "system",
              "ratio", "goal");
  Worst worstChange;
  for (const ChangeCase& c : changeCases) {
    const RowResult ours = MeasureChange(top, c.style, c.change, c.kind, pictures, changes);
    if (!ours.ok) return 1;
    const bool bitmap = c.kind == kBitmap;
    const Figures system = MeasureSystemChange(
        top, c.change, bitmap ? pictures.bitmapShown->GdiHandle() : nullptr,
        bitmap ? pictures.otherShown->GdiHandle() : nullptr, bitmap ? IMAGE_BITMAP : 0, font,
        changes);
    const double ratio = ours.refresh.median / system.median;
    char range[32];
    std::snprintf(range, sizeof range, "(%.1f-%.1f)", ours.refresh.fastest,
                  ours.refresh.slowest);
    std::printf("%-5d %-30s %-7s %9.1f %15s %-12s %9.1f %6.2f  %s\n", c.style, c.name,
                kKindNames[c.kind], ours.refresh.median, range,
                bitmap ? "BS_BITMAP" : "push button", system.median, ratio,
                ratio <= kChangeGoal ? "met" : "NOT met");
    worstChange.Take(ratio, "style " + std::to_string(c.style) + " " + c.name + " (" +
                                kKindNames[c.kind] + ")");
  }

  // Style 3 by size, against the classic push button of the same size.
  struct Size {
    int w, h;
    bool goal;
  };
  const Size sizes[] = {{80, 20, false}, {289, 25, false}, {800, 200, true}, {2000, 600, true}};
  std::printf("\nStyle 3, normal, no picture, by size, against the classic push button of that"
              " size (WM_PRINTCLIENT):\n%-12s %9s %9s %6s  %s\n", "size", "Refresh", "classic",
              "ratio", "goal");
  std::vector<std::pair<std::string, double>> largeFaces;
  for (const Size& size : sizes) {
    const int runs = std::max(kBatches, repaints * kWidth * kHeight / (size.w * size.h));
    Figures classic;
    {
      SystemButton button(top, nullptr, BS_PUSHBUTTON, nullptr, 0, size.w, size.h, font);
      classic = button.Time(std::min(runs, repaints));
    }
    Hosted hosted = PlaceSaveButton(top, size.w, size.h);
    if (hosted.button == nullptr) return 1;
    SetCursorPos(0, 767);
    hosted.button->SetEnabled(kTrue);  // the stored design starts disabled
    for (int i = 0; i < 10; ++i) hosted.button->Refresh();
    const Figures refresh = Time(std::min(runs, repaints), [&] { hosted.button->Refresh(); });
    hosted.host->Destroy();
    Pump();
    const double ratio = refresh.median / classic.median;
    const std::string name = std::to_string(size.w) + " x " + std::to_string(size.h);
    std::printf("%-12s %9.1f %9.1f %6.2f  %s\n", name.c_str(), refresh.median, classic.median,
                ratio, size.goal ? (ratio <= kLargeFaceGoal ? "met" : "NOT met") : "");
    if (size.goal) largeFaces.emplace_back(name, ratio);
  }

  // GDI objects: none left behind by a control's whole life. The first pass lets the system
  // make what it makes once (its own caches); then two lives are counted. Under Wine the count
  // is the highest slot that new objects take: an object left behind by each life raises it,
  // and it moves by one either way as the system frees and makes its own (seen here: 179, 178,
  // 179), so the goal is no rise over the two lives.
  if (!EveryLook(top, pictures, kLifetimeRepaints)) return 1;
  const GdiCount start = CountGdi();
  if (!EveryLook(top, pictures, kLifetimeRepaints)) return 1;
  const GdiCount middle = CountGdi();
  if (!EveryLook(top, pictures, kLifetimeRepaints)) return 1;
  const GdiCount end = CountGdi();
  const auto noHigher = [](const GdiCount& after, const GdiCount& before) {
    return after.objects != 0 ? after.objects <= before.objects
                              : after.highestSlot <= before.highestSlot;
  };
  const bool nothingLeft = noHigher(end, start);
  std::printf("\nGDI, a control's whole life: %d repaints across every look (5 styles x 5 states"
              " x no picture, bitmap, icon, bitmap with a hover picture), then destroyed; twice:"
              " %s before, %s after the first, %s after the second\n",
              kLifetimeRepaints, Describe(start).c_str(), Describe(middle).c_str(),
              Describe(end).c_str());

  std::printf("\ngoals:\n");
  char text[256];
  std::snprintf(text, sizeof text,
                "every picture row at most %.1f x the classic image button with the same picture"
                " (highest: %s, %.2f)",
                kPictureGoal, worstPicture.row.c_str(), worstPicture.ratio);
  PrintGoal(worstPicture.ratio <= kPictureGoal, text);
  std::snprintf(text, sizeof text,
                "every row without a picture at most %.1f x the classic push button (highest: %s,"
                " %.2f)",
                kNoPictureGoal, worstPlain.row.c_str(), worstPlain.ratio);
  PrintGoal(worstPlain.ratio <= kNoPictureGoal, text);
  for (const auto& [name, ratio] : largeFaces) {
    std::snprintf(text, sizeof text, "style 3 at %s at most %.1f x the classic push button (%.2f)",
                  name.c_str(), kLargeFaceGoal, ratio);
    PrintGoal(ratio <= kLargeFaceGoal, text);
  }
  std::snprintf(text, sizeof text,
                "the first repaint after each change at most %.1f x the classic button's after"
                " the same change (highest: %s, %.2f)",
                kChangeGoal, worstChange.row.c_str(), worstChange.ratio);
  PrintGoal(worstChange.ratio <= kChangeGoal, text);
  std::snprintf(text, sizeof text,
                "BEVEL 32767 (style 0, normal) at most %.0f x the classic push button (%.2f)",
                kBevelGoal, bevelRatio);
  PrintGoal(bevelRatio <= kBevelGoal, text);
  std::snprintf(text, sizeof text,
                "no GDI object left behind by %d repaints across every look and the control's"
                " destruction (%s -> %s -> %s)",
                kLifetimeRepaints, Describe(start).c_str(), Describe(middle).c_str(),
                Describe(end).c_str());
  PrintGoal(nothingLeft, text);

  DeleteObject(font);
  DestroyWindow(top);
  OleUninitialize();
  return 0;
}
